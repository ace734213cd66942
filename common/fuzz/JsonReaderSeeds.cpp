// Writes the JSON reader fuzzer's first corpus into the folder it is given:
// valid texts of every source (a call slot's state, an incoming call's
// details, the answer to it, media meta data, an update manifest, the
// recording names file, the custom mixes file), the quoting forms JUCE's
// reader took that JSON does not, and the two texts that ended JUCE's reader
// behind the old guards.
#include "common/fuzz/FuzzSeeds.h"

#include <string>

int main(int argc, char** argv)
{
    const fuzzseeds::TextSeeds save(argc, argv);
    if (!save)
        return 2;

    // The consoles' calling texts.
    save("slot-state", R"({"state":"Active","reason":"","uuid":"4f1c-77","address":"kelm:ZX9"})");
    save("slot-ended", R"({"state":"Idle","reason":"486 Rejected"})");
    save("slot-python",
         R"({"caller": "J\u00f6rg \ud83d\ude00", "state": "Expiring", "n": [[{"a": [1, {"b": null}]}]]})");
    save("incoming-call", R"({"id":7,"peername":"Studio B","peeruri":"kelm:ZX9"})");
    save("incoming-call-escapes", R"({"id":"42","peername":"a\nb\t\"c\"\\","peeruri":"sip:a@b.c"})");
    save("call-answer", R"({"id":12,"sip_slot":-1})");
    // The video console's media meta data: any value.
    save("media-meta", R"({"width":1920,"height":1080,"duration":12.5,"codec":"h264","fps":29.97})");
    save("media-meta-audio", R"({"bitspersample":24,"samplerate":48000,"channels":2})");
    save("media-meta-scalar", "-1.50e+3");
    save("media-meta-string", R"("clips/a.mov")");
    // An update manifest.
    save("manifest", R"({
    "karst-mini-manifest": {"main-version": {"update-version": "1.2.3", "firmware-URL": "https://h/f.zip",
                            "firmware-md5": "0123456789abcdef0123456789abcdef"}, "beta-version": {}},
    "master-version": {"os-version": "2.0.105", "os-URL": "https://h/os.tar.gz", "os-md5": ""},
    "mx-app-manifest": {"macos": {"main-version": {"update-version": "2.0.106"}}},
    "full-version": "3.1.0", "full-URL": "https://h/lumara.fwupd", "full-md5": "", "flags": [true, false, null]
})");
    // The files beside the settings.
    save("recording-names", R"({
    "table": [
        {
            "key": "a",
            "value": "Interview \"one\""
        }
    ],
    "colours": [
        {
            "key": "a",
            "value": 3
        }
    ],
    "exported": [
        "a"
    ]
})");
    save("custom-mixes", R"({
    "Talk": [
        {
            "key": "micsStream",
            "value": 0.7099999785423279
        },
        {
            "key": "micsLink",
            "value": 1.0
        },
        {
            "key": "usb2Stream",
            "value": NaN
        }
    ]
})");

    // What JUCE's reader took and JSON does not.
    save("juce-single-quotes", R"({"state": 'Active', "peername": 'it''s'})");
    save("juce-single-quoted-double", R"({"a": '"', "b": "'"})");
    save("juce-escaped-single", R"({"a": 'x\'y'})");
    save("juce-trailing-commas", R"({"a": [1, 2,], "b": {"c": 1,},})");
    save("juce-text-after", R"({"state":"Active"} and more)");
    save("juce-odd-escapes", R"({"a": "\a\q\'"})");
    save("juce-raw-controls", "{\"a\": \"tab\there\nline\"}");
    save("juce-spaced-minus", R"({"a": -  5})");
    save("juce-leading-zero", R"({"a": 007, "b": 1.})");

    // The two texts that ended JUCE's reader.
    save("crash-deep", "{\"state\":'\"'," + std::string(65000, '['));
    save("crash-long-integer", R"({"state":'"',"id":123456789012345678901234567890})");
    return 0;
}
