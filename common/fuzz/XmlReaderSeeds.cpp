// Writes the XML reader fuzzer's first corpus into the folder it is given:
// valid texts of every source (the video console's show text with its
// settings sections, its layout document and discovery reply, a console
// recording's meta data as the console and as the program write it, the
// settings file), the forms the reader passes over (comments, CDATA
// sections, processing instructions, references), and the shapes it
// refuses (declarations, entities, deep nesting, markup left open).
#include "common/fuzz/FuzzSeeds.h"

#include <string>

int main(int argc, char** argv)
{
    const fuzzseeds::TextSeeds save(argc, argv);
    if (!save)
        return 2;

    // The video console's "/show" text: the show part and the settings
    // sections that go to the show-state loader.
    save("show", R"(<?xml version="1.0" encoding="UTF-8"?>
<LmrShow name="B&#252;hne &amp; Halle" transition="fade" transition_time="500" frameRate="60" FtbEnable="true">
	<Streams>
		<Stream name="Main" server="rtmp://h/live" stream_key="k" bit_rate="stream_high" enabled="true" />
	</Streams>
	<VideoSources><VideoSource name="Cam 1" /></VideoSources>
	<MediaFiles><File name="clip.mov" loop="false" /></MediaFiles>
	<Scenes>
		<Scene name="Scene 1" layout="pip" border_enable="false">
			<VideoLayers><Layer name="l0" source="hdmi1" transform="0,0,1" /><Layer name="l1" /></VideoLayers>
		</Scene>
	</Scenes>
	<version>4</version>
	<VideoInputs><count>1</count><item0><name>HDMI 1</name><type>0</type></item0></VideoInputs>
	<AudioMixer><version>2</version><sources size="dynamic"><value0><name>Mic</name></value0></sources></AudioMixer>
</LmrShow>
)");
    save("show-project", R"(<LmrProject name=""><Scenes/><MediaFiles/></LmrProject>)");
    save("show-other-root",
         R"(<Show><version>1</version><NDISender><multicastIP>239.0.0.1</multicastIP></NDISender></Show>)");
    // Its layout document and a discovery reply.
    save("layouts", R"(<Layouts>
  <LayoutGroup name="Picture in picture">
    <Layout name="Corner">
      <Rectangle name="main" left="0" top="0" cropR="1920" cropB="1080" scale="100" iconColour="#FF0055"/>
      <Rectangle name="pip" left="1400" top="50" scale="25.5"/>
    </Layout>
  </LayoutGroup>
</Layouts>)");
    save("reply", R"(<?xml version="1.0"?><device><serial_no>LMR-1</serial_no><sw_version>1.4.0.1200</sw_version>)"
                  R"(<name>Stage &#x263A;</name><device_model>1</device_model><updateMode>slave-version</updateMode>)"
                  R"(<simulator/></device>)");
    // A console recording's meta data, as the console writes it and as the
    // program rewrites it.
    save("meta", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<cereal>\n\t<value0>\n\t\t<name>Interview</name>\n"
                 "\t\t<multichannel>true</multichannel>\n\t\t<colour>5</colour>\n"
                 "\t\t<showUUID>4f1c-77</showUUID>\n\t</value0>\n</cereal>\n");
    save("meta-rewritten", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<cereal>\r\n  <value0>\r\n"
                           "    <name>New &lt;&amp;&gt; name</name>\r\n    <colour>11</colour>\r\n  </value0>\r\n"
                           "</cereal>\r\n");
    // The settings file, as JUCE's PropertiesFile writes it.
    save("settings", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PROPERTIES>\r\n"
                     "  <VALUE name=\"Mixara2Port\" val=\"1234\"/>\r\n"
                     "  <VALUE name=\"UpdateSigningKey\" val=\"-----BEGIN PUBLIC KEY-----&#13;&#10;MFkw&#9;EwYH\"/>\r\n"
                     "  <VALUE name=\"TidelCustomMix\"><mix a=\"1\">Talk</mix></VALUE>\r\n</PROPERTIES>\r\n");

    // What the reader passes over or replaces.
    save("passed-over", "\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><!-- <!DOCTYPE x> --><?pi x?>"
                        "<a x='<!DOCTYPE' y=\"&lt;&#65;&#x42;&quot;\"><![CDATA[<b>]]]]><![CDATA[>]]>t<!--c-->u</a>");
    save("references-to-no-character", R"(<a b="&#xD800;" c="x&#0;y" d="&#x110000;" e="&unknown;">&#1;</a>)");
    save("two-roots", "<a/><b>text</b>");
    save("text-at-the-top", "<a/> text <![CDATA[x]]><b/>");

    // What it refuses.
    save("doctype", "<!DOCTYPE a><a/>");
    save("laughs", "<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">"
                   "<!ENTITY c \"&b;&b;&b;&b;&b;\">]><l>&c;</l>");
    save("external-entity", "<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><a>&e;</a>");
    save("entity-inside", "<a><!ENTITY e \"x\"></a>");
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<a>";
    for (int i = 0; i < 5000; ++i)
        deep += "</a>";
    save("deep", deep);
    save("doctype-deep", "<!DOCTYPE a [" + std::string(3000, '<') + "<![" + std::string(3000, '[') + "]><a/>");
    save("left-open", "<a><b c=\"1\"><!-- x <![CDATA[y");
    return 0;
}
