// The console's whole show ("/show" with the document as its text) sent by
// the fake console through the link: documents written by Python's
// ElementTree (tests/lumara/show/show_document_writer.py) around show-state
// sections written by cereal itself (show_state_writer), against the model
// values after the apply and what Python's reading of the archive says the
// settings part holds (tests/lumara/show/show_state_oracle.py). Nothing may come
// back to the console.
#include "lumara/osc/OscSettingsBridges.h"
#include "lumara/remote/LumaraOscRemoteControl.h"
#include "tests/lumara/remote/ConsoleLinkFixture.h"
#include "tests/support/RefusedXmlShapes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

using testing_support::TempFolder;
using testing_support::TestProcess;

namespace {

using Remote = LumaraOscRemoteControl;
using E = LumaraEnums;

// Starts argv as a child process, reads its output to the end and returns true when it exits with
// status 0. The lines are kept when the caller passes a vector; without one they are read and
// dropped.
bool run(const std::vector<std::string>& argv, std::vector<std::string>* lines = nullptr)
{
    auto process = TestProcess::start(argv);
    if (!process)
        return false;
    // A child that reads its standard input sees the end of it at once instead of waiting for
    // text.
    process->closeInput();
    // The output is drained before the wait, even when nobody wants the lines, because a child
    // blocked on a full pipe would not exit.
    while (auto line = process->readLine(60000))
        if (lines != nullptr)
            lines->push_back(*line);
    return process->wait(60000) == 0;
}

// Built from the source root, so the scripts are found whatever the working directory of the test
// run is.
std::string script(const char* name)
{
    return testing_support::sourceRoot() + "/tests/lumara/show/" + name;
}

// The two toStd overloads let the map builders below treat a property alike whether it holds a
// juce::String or a std::string.
std::string toStd(const juce::String& text)
{
    return text.toStdString();
}

std::string toStd(const std::string& text)
{
    return text;
}

// The members of the settings sections before "AudioMixer" that the oracle
// names, read from the model in the oracle's keys.
std::map<std::string, std::string> sectionsBeforeMixer(const LumaraInfo& m)
{
    std::map<std::string, std::string> values;
    for (std::size_t n = 0; n < m.videoSources.size(); ++n)
    {
        // Keys count from 0, as in "videoSources.0.name". They have to match the oracle's spelling
        // exactly: oracleValues keeps a fresh model's value for a key it cannot find, so a
        // misspelt key would quietly expect the default.
        const auto p = "videoSources." + std::to_string(n) + ".";
        values[p + "name"] = toStd(m.videoSources[n].name.get());
        // Enum values are compared by number, as decimal text, because the maps hold strings.
        values[p + "type"] = std::to_string(static_cast<int>(m.videoSources[n].type.get()));
        values[p + "key_colour"] = std::to_string(m.videoSources[n].key_colour.get());
    }
    for (std::size_t n = 0; n < m.overlays.size(); ++n)
        values["overlays." + std::to_string(n) + ".name"] = toStd(m.overlays[n].name.get());
    for (std::size_t n = 0; n < m.ndiSources.size(); ++n)
    {
        // One property holds both values as a pair; the map gives each half its own key, so a
        // mismatch shows which half is wrong.
        values["ndiSources." + std::to_string(n) + ".name"] = toStd(m.ndiSources[n].nameAndAddress.get().first);
        values["ndiSources." + std::to_string(n) + ".address"] = toStd(m.ndiSources[n].nameAndAddress.get().second);
    }
    values["ndiSender.multicastIP"] = toStd(m.ndiSender.multicastIP.get());
    values["ndiSender.groupNames"] = toStd(m.ndiSender.groupNames.get());
    values["ndiReceiver.groupNames"] = toStd(m.ndiReceiver.groupNames.get());
    values["ndiGeneral.bridgeName"] = toStd(m.ndiGeneral.bridgeName.get());
    values["ndiGeneral.bridgeIP"] = toStd(m.ndiGeneral.bridgeIP.get());
    return values;
}

// The counterpart of sectionsBeforeMixer for the mixer's values. It is separate because
// ABrokenAudioMixerKeepsTheShowAndTheSectionsBeforeIt damages this section and then compares the
// other map alone.
std::map<std::string, std::string> audioMixerValues(const LumaraInfo& m)
{
    std::map<std::string, std::string> values;
    for (std::size_t n = 0; n < m.audioSources.size(); ++n)
        values["audioSources." + std::to_string(n) + ".name"] = toStd(m.audioSources[n].name.get());
    values["mixerSettings.pgm_record_mode"] = std::to_string(static_cast<int>(m.mixerSettings.pgm_record_mode.get()));
    // Written as "true" or "false", the same form oracleValues gives a JSON boolean.
    values["mixerSettings.fixed_level"] = m.mixerSettings.fixed_level.get() ? "true" : "false";
    values["autoSwitching.min_hold"] = std::to_string(static_cast<int>(m.autoSwitching.min_hold.get()));
    return values;
}

// The oracle's value of each key of fresh, in its text forms; a key that the
// oracle does not name keeps a fresh model's value.
std::map<std::string, std::string> oracleValues(const juce::var& json, std::map<std::string, std::string> fresh)
{
    // The keys of fresh decide what is compared: a key the oracle has in addition is ignored, so
    // expected and actual maps have the same keys.
    auto values = std::move(fresh);
    for (auto& [key, value] : values)
    {
        // The dotted key is one flat property name of the JSON object, not a path through nested
        // objects. A property that is not there reads as a void var.
        const auto& v = json[juce::Identifier(key)];
        if (v.isVoid())
            continue;
        // A boolean juce::var turns into "1" or "0" as text, which would not match the "true" and
        // "false" of the model's side.
        if (v.isBool())
            value = static_cast<bool>(v) ? "true" : "false";
        else
            value = v.toString().toStdString();
    }
    return values;
}

// The archive and the oracle's reading of it are made once for the suite and shared by its tests;
// the remote control and its link come from the base fixture. Tests build a document from a spec,
// send it with receiveShow and compare the model with expectedSections and expectedMixer.
class ShowDocumentMessage : public testing_support::ConsoleLinkFixture<>
{
protected:
    // Runs before the first test, in a fixed order: the folder, then the archives written into it,
    // then the oracle, which reads one of those archives.
    static void SetUpTestSuite()
    {
        folder = new TempFolder();
        ASSERT_TRUE(run({ SHOW_STATE_WRITER, folder->path() }));
        std::vector<std::string> lines;
        ASSERT_TRUE(run({ "/usr/bin/python3", script("show_state_oracle.py"), "expect", archive() }, &lines));
        // The oracle's whole answer is one line of JSON; further output fails here rather than
        // being ignored.
        ASSERT_EQ(lines.size(), 1u);
        // fromUTF8 is needed because juce::String's plain char pointer constructor expects ASCII.
        oracle = new juce::var(juce::JSON::parse(juce::String::fromUTF8(lines[0].c_str())));
    }

    // Both objects belong to the suite and are released here, after its last test.
    static void TearDownTestSuite()
    {
        delete oracle;
        oracle = nullptr;
        delete folder;
        folder = nullptr;
    }

    // The cereal writer's newest archive.
    static std::string archive() { return folder->file("archive_v12.xml"); }

    // The writer's document for a spec (a Python literal, see the script).
    static juce::String document(const std::string& spec)
    {
        // Each call overwrites the same show.xml, and the text is read back before returning, so
        // earlier documents live on only in the strings already returned.
        const auto out = folder->file("show.xml");
        // A failed writer gives an empty string, which receiveShow reports as a failure instead of
        // sending it.
        if (!run({ "/usr/bin/python3", script("show_document_writer.py"), out, spec }))
            return {};
        return juce::String::fromUTF8(testing_support::readWhole(out).c_str());
    }

    // Puts the archive entry in front of a spec by dropping the spec's opening brace, so the spec
    // must start with "{" and nothing before it. "{'root': 'Show'}" becomes "{'archive': '...',
    // 'root': 'Show'}", and "{}" becomes "{'archive': '...', }", where Python accepts the trailing
    // comma.
    static std::string withArchive(const std::string& spec)
    {
        return "{'archive': '" + archive() + "', " + spec.substr(1);
    }

    // Sends the text as the single string argument of "/show". A failed assertion returns from
    // this helper alone; the calling test carries on with its checks.
    void receiveShow(const juce::String& text)
    {
        ASSERT_TRUE(text.isNotEmpty());
        ASSERT_TRUE(receive({ "/show", { text.toStdString() } }));
    }

    // The values of a fresh LumaraInfo supply the keys and the fallbacks, and the oracle's values
    // replace those it names.
    static std::map<std::string, std::string> expectedSections()
    {
        return oracleValues(*oracle, sectionsBeforeMixer(LumaraInfo()));
    }

    // As expectedSections, for the mixer's values.
    static std::map<std::string, std::string> expectedMixer()
    {
        return oracleValues(*oracle, audioMixerValues(LumaraInfo()));
    }

    // A new remote control on a new link, as at the start of a test.
    void freshRemote()
    {
        // gtest calls TearDown once more after the test body, so tearing down first and setting up
        // second keeps the calls in pairs. References into the old remote must not be used after
        // this.
        TearDown();
        SetUp();
    }

    // Inline statics, because SetUpTestSuite and TearDownTestSuite are static and the values
    // outlive the fixture object that gtest makes for each test.
    static inline TempFolder* folder = nullptr;
    static inline juce::var* oracle = nullptr;
};

// Values unlike both a fresh model's and the writer's defaults, so that a
// case shows what it changed and what it left.
const std::string before = "{'label': 'Old', 'bit_rate': 'stream_low', 'attrs': {'name': 'Old show', "
                           "'transition': 'dip', 'transition_time': '750', 'switching_mode': 'studioLeft', "
                           "'frameRate': '25', 'FtbEnable': 'false', 'hdmi1_out': 'camera1', "
                           "'monitor_level': 'fixed', 'logoPosition': 'topRight'}}";

// Applies the writer's defaults plus the archive and checks every part of the model, from the show
// name to the mixer. The numbers expected in the loops are formulas of the index, so a value
// landing in the wrong slot shows up.
TEST_F(ShowDocumentMessage, AFullDocumentFillsTheModelAndNothingGoesBack)
{
    receiveShow(document(withArchive("{}")));
    const auto& m = *remote;

    // The two escaped bytes are one UTF-8 letter, and the ampersand has to be escaped in XML, so
    // this covers both the encoding and the decoding of entities.
    EXPECT_EQ(m.showName.get(), juce::String::fromUTF8("B\xc3\xbchne & Halle"));
    for (int k = 0; k < 7; ++k)
    {
        SCOPED_TRACE("scene " + std::to_string(k));
        const auto& scene = m.scenes[std::size_t(k)];
        EXPECT_EQ(scene.name.get(), "Scene " + juce::String(k));
        EXPECT_EQ(scene.layout.get(), k % 5); // the console counts layouts from 1
        EXPECT_TRUE(scene.border_enable.get());
        EXPECT_EQ(scene.border_size.get(), k + 3);
        // Opaque, with the blue part stepping by 16: scene 0 expects 0xFF102000 and scene 6
        // expects 0xFF102060.
        EXPECT_EQ(scene.border_colour.get().getARGB(), 0xFF102000u + juce::uint32(k * 16));
        EXPECT_FLOAT_EQ(scene.corner_radius.get(), 0.5f);
        for (int j = 0; j < 10; ++j)
        {
            const auto& layer = scene.layers[std::size_t(j)];
            EXPECT_EQ(layer.id.get(), j);
            EXPECT_EQ(layer.name.get(), "Scene layer " + juce::String(k) + "." + juce::String(j));
            // The id counts from 0 while the text keeps the console's number from 1. Layer 7 gives
            // 7 % 6 = 1, hence id 1 and text "2".
            EXPECT_EQ(layer.source.get(), (MultiLayerSource { 1, j % 6, juce::String(j % 6 + 1) }));
            EXPECT_EQ(layer.ptz_preset.get(), j % 4);
        }
    }
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ(m.mediaScenes[std::size_t(i)].name.get(), "clip " + juce::String(i));
        EXPECT_EQ(m.mediaScenes[std::size_t(i)].file_path.get(), "clips/clip " + juce::String(i) + ".mov");
        EXPECT_TRUE(m.mediaScenes[std::size_t(i)].replay.get());
    }
    EXPECT_EQ(m.transition.type.get(), E::TransitionType::wipe);
    EXPECT_EQ(static_cast<int>(m.transition.transition_data.get()), 2); // "leftright"
    EXPECT_TRUE(m.transition.invert_wipe.get());
    EXPECT_EQ(m.transition.transition_time.get(), 250);
    EXPECT_EQ(m.switchingMode.get(), E::SwitchingModeType::preview);
    EXPECT_EQ(m.frameRate.get(), 50);
    EXPECT_FALSE(m.FtbEnable.get());
    EXPECT_EQ(m.hdmiOut1.get(), E::VideoOutputType::multi);
    EXPECT_EQ(m.hdmiOut2.get(), E::VideoOutputType::preview);
    EXPECT_EQ(m.usbOut1.get(), E::VideoOutputType::camera2);
    for (int k = 0; k < 25; ++k)
    {
        SCOPED_TRACE("stream " + std::to_string(k));
        const auto& profile = m.streams.profiles[std::size_t(k)];
        EXPECT_EQ(profile.id.get(), k);
        // Even slots are on and odd ones off, so a flag shifted by one slot fails.
        EXPECT_EQ(profile.enabled.get(), k % 2 == 0);
        EXPECT_EQ(profile.name.get(), "Stream " + juce::String(k));
        // The ampersand inside the address must come through the XML unchanged.
        EXPECT_EQ(profile.server.get(), "rtmp://example.invalid/live/" + juce::String(k) + "?a=b&c=d");
        EXPECT_TRUE(profile.stream_key.get() == "key-" + juce::String(k)); // a secret: not printed
    }
    // The loading flag must be down again once the apply is over.
    EXPECT_FALSE(m.streams.profilesLoading.get());
    EXPECT_EQ(m.streams.streamQuality.get(), E::StreamQuality::high);
    EXPECT_EQ(m.logo.logoFile.get(), "logo <1>.png");
    EXPECT_TRUE(m.logo.logoEnable.get());
    EXPECT_EQ(m.logo.logoPosition.get(), E::LogoJustification::bottomRight);

    // The settings part, as Python reads the archive (its "fixed_level" is
    // loaded after the show part's "monitor_level").
    const auto settings = sectionsBeforeMixer(m);
    EXPECT_EQ(settings, expectedSections());
    const auto mixer = audioMixerValues(m);
    EXPECT_EQ(mixer, expectedMixer());

    // Setting this many properties must not make the remote control report them back to the
    // console.
    EXPECT_TRUE(settled().empty());
    // ASendDuringTheApplyFailsAndIsNotQueued sees this flag down during the apply; here it has to
    // be up again.
    EXPECT_TRUE(remote->connection.sendingEnabled.load());
    // The link sends again afterwards.
    EXPECT_TRUE(remote->SendButton(3, true));
    EXPECT_EQ(sent(1), std::vector<std::string> { "/device/button ,ii 3 1" });
}

// Tries to send from inside change listeners while a document is being applied. The send must fail
// at once, and it must not turn up at the console later either.
TEST_F(ShowDocumentMessage, ASendDuringTheApplyFailsAndIsNotQueued)
{
    std::vector<bool> attempts;
    std::vector<bool> enabledSeen;
    const auto trySend = [&] {
        // The flag is noted before the attempt, so the two lists show both the cause and the
        // result of each refusal.
        enabledSeen.push_back(remote->connection.sendingEnabled.load());
        attempts.push_back(remote->SendButton(7, true));
    };
    // One listener of the show part, one of the settings part.
    sigslot::scoped_connection first = remote->showName.changed.connect([&](const juce::String&) { trySend(); });
    // Both connections are declared after the lists and the lambda they use, so they are cut
    // before those locals go away.
    sigslot::scoped_connection last = remote->ndiGeneral.bridgeName.changed.connect(
        [&](const juce::String&) { trySend(); });

    receiveShow(document(withArchive("{}")));
    // Two entries also prove that each listener ran once; an apply that changed nothing would
    // leave the list empty.
    EXPECT_EQ(attempts, (std::vector<bool> { false, false }));
    EXPECT_EQ(enabledSeen, (std::vector<bool> { false, false }));
    EXPECT_TRUE(settled().empty());
    EXPECT_TRUE(remote->connection.sendingEnabled.load());
}

// Each case first applies a known document, then its own, and checks what changed and what stayed.
// The remote control is the same for all cases, so the first document is what separates a case
// from the one before it.
TEST_F(ShowDocumentMessage, ShowPartCases)
{
    // The last member has a default, so a case names its own starting document only when the usual
    // one would hide the effect, as for "monitor_level fixed", which has to start from a level
    // that is not fixed.
    struct Case
    {
        const char* what;
        std::string spec; // empty: "/show" without a text
        std::function<void(const Remote&)> check;
        std::string first = before;
    };
    // The layer ids of one scene in slot order; -1 marks a slot that is not in use.
    const auto layerIds = [](const Remote& m, int scene) {
        std::vector<int> ids;
        for (const auto& layer : m.scenes[std::size_t(scene)].layers)
            ids.push_back(layer.id.get());
        return ids;
    };
    // Round brackets make ten elements of -1; braces would make the two elements 10 and -1.
    const std::vector<int> noLayers(10, -1);

    const Case cases[] = {
        { "no document: the empty show's values; media, switching, outputs and level kept", "",
          [&](const Remote& m) {
              EXPECT_EQ(m.showName.get(), "Default");
              for (int k = 0; k < 7; ++k)
              {
                  EXPECT_EQ(m.scenes[std::size_t(k)].name.get(), "");
                  EXPECT_EQ(layerIds(m, k), noLayers);
                  // Freeing a layer resets its id and leaves its other values, so the name from
                  // the first document is still there.
                  EXPECT_EQ(m.scenes[std::size_t(k)].layers[0].name.get(), "Old layer " + juce::String(k) + ".0");
              }
              EXPECT_EQ(m.transition.type.get(), E::TransitionType::fade);
              EXPECT_EQ(static_cast<int>(m.transition.transition_data.get()), 0); // "none"
              EXPECT_FALSE(m.transition.invert_wipe.get());
              EXPECT_EQ(m.transition.transition_time.get(), 500);
              EXPECT_EQ(m.frameRate.get(), 60);
              EXPECT_TRUE(m.FtbEnable.get());
              for (const auto& profile : m.streams.profiles)
              {
                  // Unlike "/show/stream/clear", which leaves the values of a freed profile in
                  // place, the empty show also blanks its texts.
                  EXPECT_EQ(profile.id.get(), -1);
                  EXPECT_FALSE(profile.enabled.get());
                  EXPECT_EQ(profile.name.get(), "");
                  EXPECT_EQ(profile.server.get(), "");
                  EXPECT_TRUE(profile.stream_key.get().isEmpty());
              }
              EXPECT_EQ(m.streams.streamQuality.get(), E::StreamQuality::medium);
              EXPECT_EQ(m.logo.logoFile.get(), "");
              EXPECT_FALSE(m.logo.logoEnable.get());
              EXPECT_EQ(m.logo.logoPosition.get(), E::LogoJustification::topLeft);
              // From here on the values are those of the first document, which the empty show does
              // not touch.
              EXPECT_EQ(m.mediaScenes[6].name.get(), "clip 6");
              EXPECT_EQ(m.switchingMode.get(), E::SwitchingModeType::studioLeft);
              EXPECT_EQ(m.hdmiOut1.get(), E::VideoOutputType::camera1);
              EXPECT_TRUE(m.mixerSettings.fixed_level.get());
          } },
        { "root LmrProject reads like LmrShow", "{'root': 'LmrProject'}",
          [&](const Remote& m) {
              EXPECT_EQ(m.showName.get(), juce::String::fromUTF8("B\xc3\xbchne & Halle"));
              EXPECT_EQ(m.scenes[0].name.get(), "Scene 0");
              EXPECT_EQ(m.transition.transition_time.get(), 250);
          } },
        { "a root differing in letter case only is another root: the empty show", "{'root': 'lmrShow'}",
          [&](const Remote& m) {
              // Root names are compared exactly, so "lmrShow" is treated like any unknown root.
              EXPECT_EQ(m.showName.get(), "Default");
              EXPECT_EQ(m.scenes[0].name.get(), "");
              EXPECT_EQ(layerIds(m, 0), noLayers);
              EXPECT_EQ(m.transition.transition_time.get(), 500);
              EXPECT_EQ(m.switchingMode.get(), E::SwitchingModeType::studioLeft);
          } },
        { "a scene entry without a name is skipped", "{'scenes': 3, 'nameless': [1]}",
          [&](const Remote& m) {
              EXPECT_EQ(m.scenes[0].name.get(), "Scene 0");
              EXPECT_EQ(m.scenes[1].name.get(), "Scene 1");
              EXPECT_EQ(m.scenes[1].layout.get(), 1);
              EXPECT_EQ(m.scenes[2].name.get(), "Scene 2");
              // The three named scenes fill slots 0 to 2 without a gap, so the nameless entry used
              // up no slot.
              EXPECT_EQ(m.scenes[3].name.get(), "");
          } },
        { "nine scenes: the last two ignored, the extra scene untouched", "{'scenes': 9}",
          [&](const Remote& m) {
              EXPECT_EQ(m.scenes[6].name.get(), "Scene 6");
              // The extra scene is held apart from the seven, and the surplus entries must not
              // spill into it.
              EXPECT_EQ(m.editScene.name.get(), "");
              EXPECT_EQ(layerIds(m, 6), (std::vector<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
              for (const auto& layer : m.editScene.layers)
                  EXPECT_EQ(layer.id.get(), -1);
          } },
        { "two scenes: the others emptied, their layers freed but kept", "{'scenes': 2}",
          [&](const Remote& m) {
              EXPECT_EQ(m.scenes[1].name.get(), "Scene 1");
              for (int k = 2; k < 7; ++k)
              {
                  const auto& scene = m.scenes[std::size_t(k)];
                  // A slot without an entry loses its own values, but its layers merely become
                  // free: the id is -1 and the old name remains.
                  EXPECT_EQ(scene.name.get(), "");
                  EXPECT_FALSE(scene.border_enable.get());
                  EXPECT_EQ(layerIds(m, k), noLayers);
                  EXPECT_EQ(scene.layers[9].name.get(), "Old layer " + juce::String(k) + ".9");
              }
          } },
        { "three layers: the other seven emptied", "{'layers': 3}",
          [&](const Remote& m) {
              EXPECT_EQ(layerIds(m, 4), (std::vector<int> { 0, 1, 2, -1, -1, -1, -1, -1, -1, -1 }));
              const auto& layers = m.scenes[4].layers;
              EXPECT_EQ(layers[2].name.get(), "Scene layer 4.2");
              // In a scene that is present, the layers without an entry are emptied fully, name
              // included, unlike the layers of a scene that is absent.
              EXPECT_EQ(layers[3].name.get(), "");
              EXPECT_EQ(layers[3].ptz_preset.get(), -1);
              EXPECT_EQ(layers[9].name.get(), "");
          } },
        { "transition none, no transition_time, frameRate or FtbEnable: their defaults",
          "{'attrs': {'transition': 'none', 'transition_time': None, 'frameRate': None, 'FtbEnable': None}}",
          [&](const Remote& m) {
              EXPECT_EQ(m.transition.type.get(), E::TransitionType::fade);
              EXPECT_EQ(m.transition.transition_time.get(), 500);
              EXPECT_EQ(m.frameRate.get(), 60);
              EXPECT_TRUE(m.FtbEnable.get());
          } },
        { "numbers read up to the first other character",
          "{'attrs': {'transition_time': ' -40ms', 'frameRate': '29.97'}}",
          [&](const Remote& m) {
              // The leading space is skipped, then the sign and digits are read up to the "m",
              // giving -40.
              EXPECT_EQ(m.transition.transition_time.get(), -40);
              // Cut at the point, not rounded: 29.97 gives 29.
              EXPECT_EQ(m.frameRate.get(), 29);
          } },
        { "an empty switching_mode, output or monitor_level changes nothing",
          "{'attrs': {'switching_mode': '', 'hdmi1_out': '', 'monitor_level': ''}}",
          [&](const Remote& m) {
              // These are the first document's values; an empty attribute is not read as a reset
              // to a default.
              EXPECT_EQ(m.switchingMode.get(), E::SwitchingModeType::studioLeft);
              EXPECT_EQ(m.hdmiOut1.get(), E::VideoOutputType::camera1);
              EXPECT_EQ(m.hdmiOut2.get(), E::VideoOutputType::preview);
              EXPECT_TRUE(m.mixerSettings.fixed_level.get());
          } },
        { "monitor_level other than fixed: not fixed", "{'attrs': {'monitor_level': 'Fixed'}}",
          [&](const Remote& m) { EXPECT_FALSE(m.mixerSettings.fixed_level.get()); } },
        { "monitor_level fixed", "{}", [&](const Remote& m) { EXPECT_TRUE(m.mixerSettings.fixed_level.get()); },
          "{'attrs': {'monitor_level': 'variable'}}" },
        { "three streams, the first stream_high", "{'streams': 3}",
          [&](const Remote& m) {
              // The quality comes from the first stream's bit_rate; the first document had set it
              // from "stream_low".
              EXPECT_EQ(m.streams.streamQuality.get(), E::StreamQuality::high);
              EXPECT_EQ(m.streams.profiles[2].id.get(), 2);
              EXPECT_EQ(m.streams.profiles[2].name.get(), "Stream 2");
              // Slots past the last stream entry are freed, though the first document had filled
              // them.
              EXPECT_EQ(m.streams.profiles[3].id.get(), -1);
              EXPECT_FALSE(m.streams.profiles[4].enabled.get());
              EXPECT_EQ(m.streams.profiles[4].name.get(), "");
          } },
        { "a first bit_rate without a quality: medium", "{'streams': 3, 'bit_rate': 'fast'}",
          [&](const Remote& m) { EXPECT_EQ(m.streams.streamQuality.get(), E::StreamQuality::medium); } },
        { "a present but empty name stays empty", "{'attrs': {'name': ''}}",
          [&](const Remote& m) { EXPECT_EQ(m.showName.get(), ""); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        receiveShow(document(c.first));
        // An empty spec sends "/show" with no argument at all, which resets the show. A text that
        // is present but blank is refused instead, see
        // RefusedTextsApplyNothingNotEvenTheEmptyShow.
        if (c.spec.empty())
            ASSERT_TRUE(receive({ "/show", {} }));
        else
            receiveShow(document(c.spec));
        c.check(*remote);
        // Checked inside the loop, so a message sent by mistake is traced to its case.
        EXPECT_TRUE(settled().empty());
        EXPECT_TRUE(remote->connection.sendingEnabled.load());
    }
}

// The mark sits in front of the XML declaration, where a parser that does not skip it would refuse
// the text.
TEST_F(ShowDocumentMessage, ALeadingByteOrderMarkIsSkipped)
{
    receiveShow(document(before));
    receiveShow(juce::String::charToString(0xFEFF) + document(withArchive("{}")));
    EXPECT_EQ(remote->showName.get(), juce::String::fromUTF8("B\xc3\xbchne & Halle"));
    EXPECT_EQ(remote->scenes[3].layers[4].id.get(), 4);
    EXPECT_EQ(sectionsBeforeMixer(*remote), expectedSections());
    EXPECT_TRUE(settled().empty());
}

// The two parts are judged separately: an unknown root resets the show part, while the settings
// archive inside the same document is still loaded.
TEST_F(ShowDocumentMessage, AnotherRootAppliesTheEmptyShowAndStillLoadsTheSettings)
{
    receiveShow(document(before));
    receiveShow(document(withArchive("{'root': 'Show'}")));
    EXPECT_EQ(remote->showName.get(), "Default");
    EXPECT_EQ(remote->scenes[0].name.get(), "");
    const auto settings = sectionsBeforeMixer(*remote);
    EXPECT_EQ(settings, expectedSections());
    const auto mixer = audioMixerValues(*remote);
    EXPECT_EQ(mixer, expectedMixer());
    EXPECT_TRUE(settled().empty());
    EXPECT_TRUE(remote->connection.sendingEnabled.load());
}

// The archive's text with every `from` after the first `after` replaced,
// written beside it; the path, or empty when either is missing.
std::string changedArchive(const std::string& archivePath, const std::string& after, const std::string& from,
                           const std::string& to)
{
    // Works on a copy of the text, so the archive shared by the suite stays as the writer left it.
    auto text = testing_support::readWhole(archivePath);
    const auto start = text.find(after);
    auto at = start == std::string::npos ? start : text.find(from, start);
    if (at == std::string::npos)
        return {};
    // The search resumes behind the inserted text. Replacing "<level>" by "<level>loud" leaves
    // "<level>" in place, and searching from the same position again would not end.
    for (; at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    // The name is the same on each call, so a later change overwrites the earlier file.
    const auto path = archivePath + ".changed.xml";
    testing_support::writeWhole(path, text);
    return path;
}

// Bad numbers make cereal's own number readers throw (std::stoi); the loader
// keeps going, and the show part and the sections before the mixer stay.
TEST_F(ShowDocumentMessage, ABrokenAudioMixerKeepsTheShowAndTheSectionsBeforeIt)
{
    struct Case
    {
        const char* what;
        const char* from; // each of these inside "AudioMixer"
        const char* to;
    };
    // The first three make a number unreadable or too large; the last renames a record so that the
    // loader cannot find it.
    const Case cases[] = {
        { "a level that is no number", "<level>", "<level>loud" },
        { "a level out of range", "<level>", "<level>99999999999999999999" },
        { "a version that is no number", "<version>", "<version>x" },
        { "a record that is not there", "audiosources", "elsewhere" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Without a new model, the settings loaded by the previous case would still be there and
        // would hide a section that failed to load.
        freshRemote();
        // Starts from the intact archive each time, so the damage does not add up. The replacement
        // begins at the mixer and leaves the sections before it alone.
        const auto changed = changedArchive(archive(), "<AudioMixer>", c.from, c.to);
        ASSERT_FALSE(changed.empty());
        receiveShow(document("{'archive': '" + changed + "'}"));
        EXPECT_EQ(remote->showName.get(), juce::String::fromUTF8("B\xc3\xbchne & Halle"));
        EXPECT_EQ(remote->scenes[6].layers[9].name.get(), "Scene layer 6.9");
        EXPECT_EQ(remote->streams.profiles[24].name.get(), "Stream 24");
        // The mixer's own values are not compared here; the check is for what was loaded before
        // the failure.
        EXPECT_EQ(sectionsBeforeMixer(*remote), expectedSections());
        EXPECT_TRUE(settled().empty());
        EXPECT_TRUE(remote->connection.sendingEnabled.load());
        // Still alive and sending.
        EXPECT_TRUE(remote->SendButton(1, false));
        EXPECT_EQ(sent(1), std::vector<std::string> { "/device/button ,ii 1 0" });
    }
}

// Counts the model's post-change notices.
struct ChangeCount
{
    // The lambda keeps a pointer to this object, so a ChangeCount must stay where it was made. The
    // count is declared before the links and is therefore set to 0 before the first notice can
    // arrive.
    explicit ChangeCount(LumaraInfo& model) : links(watchEveryPropertyChange(model, [this] { ++count; })) {}
    int count = 0;
    std::vector<sigslot::scoped_connection> links;
};

// Each case spoils one valid document in one way or replaces it entirely. A refused text must
// leave the first document's state alone, without falling back to the empty show.
TEST_F(ShowDocumentMessage, RefusedTextsApplyNothingNotEvenTheEmptyShow)
{
    const auto valid = document(withArchive("{}"));
    // Guards the cases below: if the writer had failed, they would be refused for being empty and
    // prove nothing.
    ASSERT_TRUE(valid.contains("<LmrShow"));
    // The position just behind the XML declaration, where a DOCTYPE is allowed; +2 steps over the
    // "?>" itself.
    const auto declaration = valid.indexOf("?>") + 2;
    struct Case
    {
        const char* what;
        juce::String text;
    };
    const Case cases[] = {
        { "a DOCTYPE with an internal entity",
          valid.substring(0, declaration) + "<!DOCTYPE LmrShow [<!ENTITY n \"x\">]>" + valid.substring(declaration) },
        { "a DOCTYPE alone", valid.substring(0, declaration) + "<!DOCTYPE LmrShow>" + valid.substring(declaration) },
        { "an ENTITY declaration",
          valid.substring(0, declaration) + "<!ENTITY n \"x\">" + valid.substring(declaration) },
        { "cut short", valid.substring(0, valid.length() - 40) },
        { "not well-formed", valid.replace("</Scenes>", "</Scene>") },
        { "not XML", "show" },
        { "white space only", " \n" },
        // A recursive reader runs out of stack on it.
        { "100,000 levels", valid.replace("</LmrShow>", testing_support::nestedXml(100'000) + "</LmrShow>") },
    };

    receiveShow(document(before));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Made after the first document was applied, and anew for each case, so it counts only
        // what the refused text causes.
        ChangeCount changes(*remote);
        receiveShow(c.text);
        // Stronger than comparing values: it also catches a property that was changed and then set
        // back.
        EXPECT_EQ(changes.count, 0);
        EXPECT_EQ(remote->showName.get(), "Old show");
        EXPECT_TRUE(settled().empty());
        EXPECT_TRUE(remote->connection.sendingEnabled.load());
    }
}

} // namespace
