#include "lumara/model/LumaraSystemRecords.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using R = LumaraSystemRecords;
using E = LumaraEnums;
template <typename T>
using Prop = lumara_system::Prop<T>;
// Deducible form of Prop, for the helpers' templates.
template <typename T>
using PropOf = BasicProperty<sigslot::detail::null_mutex, T>;
using Values = std::vector<std::pair<std::string, std::string>>;

// --- texts of values, for comparing whole records ---

std::string textOf(bool v)
{
    return v ? "true" : "false";
}

template <typename T>
std::enable_if_t<std::is_integral_v<T>, std::string> textOf(T v)
{
    return std::to_string(v);
}

template <typename T>
std::enable_if_t<std::is_enum_v<T>, std::string> textOf(T v)
{
    return std::to_string(static_cast<std::underlying_type_t<T>>(v));
}

std::string textOf(float v)
{
    return juce::String(static_cast<double>(v)).toStdString();
}

std::string textOf(const juce::String& v)
{
    return v.toStdString();
}

std::string textOf(juce::Time v)
{
    return std::to_string(v.toMilliseconds());
}

std::string textOf(const R::DHCPInfo& v)
{
    return std::to_string(v.mode) + "|" + textOf(v.ipAddress) + "|" + textOf(v.subnetMask) + "|" + textOf(v.gateway)
           + "|" + textOf(v.primaryDns) + "|" + textOf(v.secondaryDns);
}

// The pass phrase is a secret: only whether one is set.
std::string textOf(const R::WifiHotspot& v)
{
    return textOf(v.name) + "|" + (v.password.isEmpty() ? "no password" : "password") + "|" + textOf(v.enabled);
}

std::string textOf(const std::vector<R::WifiAccessPoint>& v)
{
    std::string s = std::to_string(v.size()) + ":";
    for (const auto& ap : v)
        s += textOf(ap.name) + "/" + textOf(ap.firstFlag) + "/" + textOf(ap.secondFlag) + "/" + textOf(ap.level) + ";";
    return s;
}

std::string textOf(const std::map<int, LumaraValues::PipLayoutElement>& v)
{
    std::string s = std::to_string(v.size()) + ":";
    for (const auto& [k, e] : v)
        s += std::to_string(k) + "=" + std::to_string(e.kind) + "/" + textOf(e.text) + ";";
    return s;
}

std::string textOf(const std::pair<juce::String, juce::String>& v)
{
    return textOf(v.first) + "|" + textOf(v.second);
}

std::string textOf(const R::TransitionStatusInfo& v)
{
    return std::to_string(v.first) + "," + std::to_string(v.second) + "," + std::to_string(v.third) + ","
           + std::to_string(v.fourth);
}

std::string textOf(const R::ColumnInfo& v)
{
    return std::to_string(v.first) + "," + std::to_string(v.second) + "," + std::to_string(v.third);
}

// --- a value that differs from v in every field ---

bool other(bool v)
{
    return !v;
}

template <typename T>
std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, T> other(T v)
{
    return static_cast<T>(v + 7);
}

template <typename T>
std::enable_if_t<std::is_enum_v<T>, T> other(T v)
{
    return T { static_cast<std::underlying_type_t<T>>(static_cast<int>(v) + 7) };
}

float other(float v)
{
    return v + 1.5f;
}

juce::String other(const juce::String& v)
{
    return v + "~x";
}

juce::Time other(juce::Time v)
{
    return juce::Time(v.toMilliseconds() + 7);
}

R::DHCPInfo other(const R::DHCPInfo& v)
{
    return { other(v.mode),    other(v.ipAddress),  other(v.subnetMask),
             other(v.gateway), other(v.primaryDns), other(v.secondaryDns) };
}

R::WifiHotspot other(const R::WifiHotspot& v)
{
    return { other(v.name), other(v.password), other(v.enabled) };
}

std::vector<R::WifiAccessPoint> other(std::vector<R::WifiAccessPoint> v)
{
    v.push_back({ "Net " + juce::String(static_cast<int>(v.size())), true, false, 0.5f });
    return v;
}

std::map<int, LumaraValues::PipLayoutElement> other(std::map<int, LumaraValues::PipLayoutElement> v)
{
    v[static_cast<int>(v.size())] = { 2, "cam" };
    return v;
}

std::pair<juce::String, juce::String> other(const std::pair<juce::String, juce::String>& v)
{
    return { other(v.first), other(v.second) };
}

R::TransitionStatusInfo other(const R::TransitionStatusInfo& v)
{
    return { v.first + 1, v.second + 2, v.third + 3, v.fourth + 4 };
}

R::ColumnInfo other(const R::ColumnInfo& v)
{
    return { v.first + 1, v.second + 2, v.third + 3 };
}

// What a row does to its member, made once per value type: the rows below
// hold plain pointers to these, so a record's description compiles no code
// per member.
template <typename T>
std::string textOfProperty(void* p)
{
    return textOf(static_cast<PropOf<T>*>(p)->get());
}

// A text that must never be printed: the row shows only its length.
std::string textOfSecret(void* p)
{
    return std::to_string(static_cast<Prop<juce::String>*>(p)->get().length()) + " characters";
}

std::string textOfVersion(void* v)
{
    return std::to_string(*static_cast<int*>(v));
}

template <typename T>
void changeProperty(void* p)
{
    auto& property = *static_cast<PropOf<T>*>(p);
    property.set(other(property.get()));
}

void changeVersion(void* v)
{
    *static_cast<int*>(v) += 7;
}

// A slot of any signal that calls f.
struct Notice
{
    std::function<void()> f;

    template <typename... A>
    void operator()(const A&...) const
    {
        f();
    }
};

// Both notices of a property.
template <typename T>
std::vector<sigslot::connection> watchProperty(void* p, const std::function<void()>& f)
{
    auto& property = *static_cast<PropOf<T>*>(p);
    return { property.changing.connect(Notice { f }), property.changed.connect(Notice { f }) };
}

template <typename S>
std::size_t slotCountOf(void* s)
{
    return static_cast<S*>(s)->slot_count();
}

template <typename S>
sigslot::scoped_connection connectTo(void* s)
{
    return sigslot::scoped_connection(static_cast<S*>(s)->connect(Notice { [] {} }));
}

// Every member of one record, in declaration order: how to read it as text,
// change it, watch it.
class Sweep
{
public:
    template <typename T>
    void add(const std::string& name, PropOf<T>& p)
    {
        rows.push_back(
            { name, &p, &textOfProperty<T>, &changeProperty<T>, &watchProperty<T>, std::is_same_v<T, juce::String> });
    }

    void addSecret(const std::string& name, Prop<juce::String>& p)
    {
        rows.push_back({ name, &p, &textOfSecret, &changeProperty<juce::String>, &watchProperty<juce::String>, true });
    }

    void addVersion(const std::string& name, int& v)
    {
        rows.push_back({ name, &v, &textOfVersion, &changeVersion, nullptr, false, true });
    }

    template <typename... A>
    void addSignal(const std::string& name, sigslot::signal_base<A...>& s)
    {
        using S = sigslot::signal_base<A...>;
        signals.push_back({ name, &s, &slotCountOf<S>, &connectTo<S> });
    }

    template <typename T, std::size_t N>
    void addEach(const std::string& name, std::array<PropOf<T>, N>& list)
    {
        for (std::size_t i = 0; i < N; ++i)
            add(name + "[" + std::to_string(i) + "]", list[i]);
    }

    Values values() const
    {
        Values v;
        for (const Row& r : rows)
            v.emplace_back(r.name, r.text(r.member));
        return v;
    }

    // The values of the text members.
    Values texts() const
    {
        Values v;
        for (const Row& r : rows)
            if (r.isText)
                v.emplace_back(r.name, r.text(r.member));
        return v;
    }

    void changeAll(bool versionsToo = true)
    {
        for (const Row& r : rows)
            if (versionsToo || !r.isVersion)
                r.change(r.member);
    }

    // Counts every notice of every property.
    std::vector<sigslot::scoped_connection> watchAll(int& count)
    {
        std::vector<sigslot::scoped_connection> kept;
        for (const Row& r : rows)
            if (r.watch)
                for (auto& c : r.watch(r.member, [&count] { ++count; }))
                    kept.emplace_back(std::move(c));
        return kept;
    }

    // Counts notices per member name.
    std::vector<sigslot::scoped_connection> watchEach(std::map<std::string, int>& counts)
    {
        std::vector<sigslot::scoped_connection> kept;
        for (const Row& r : rows)
            if (r.watch)
                for (auto& c : r.watch(r.member, [&counts, name = r.name] { ++counts[name]; }))
                    kept.emplace_back(std::move(c));
        return kept;
    }

    std::vector<std::pair<std::string, std::size_t>> slotCounts() const
    {
        std::vector<std::pair<std::string, std::size_t>> v;
        for (const SignalRow& s : signals)
            v.emplace_back(s.name, s.slotCount(s.signal));
        return v;
    }

    // One slot on every signal.
    std::vector<sigslot::scoped_connection> connectToEverySignal()
    {
        std::vector<sigslot::scoped_connection> kept;
        for (const SignalRow& s : signals)
            kept.push_back(s.connect(s.signal));
        return kept;
    }

private:
    struct Row
    {
        std::string name;
        void* member; // the property, or the version's int
        std::string (*text)(void*);
        void (*change)(void*);
        std::vector<sigslot::connection> (*watch)(void*, const std::function<void()>&); // null for a version
        bool isText = false;
        bool isVersion = false;
    };
    struct SignalRow
    {
        std::string name;
        void* signal;
        std::size_t (*slotCount)(void*);
        sigslot::scoped_connection (*connect)(void*);
    };
    std::vector<Row> rows;
    std::vector<SignalRow> signals;
};

// --- every record described member by member ---

void describe(Sweep& s, R::DeviceSettings& r)
{
    s.add("name", r.name);
    s.add("language", r.language);
    s.add("timeDateTime", r.timeDateTime);
    s.add("time24H", r.time24H);
    s.add("time_zone", r.time_zone);
    s.addSignal("timeGet", r.timeGet);
    s.add("brightness", r.brightness);
    s.add("pipLayoutType", r.pipLayoutType);
    s.add("pipLayoutValue", r.pipLayoutValue);
    s.add("pipLayoutElements", r.pipLayoutElements);
    s.addSignal("sendPipLayoutElement", r.sendPipLayoutElement);
    s.addSignal("refresh", r.refresh);
    s.add("fan", r.fan);
    s.add("updateMode", r.updateMode);
    s.add("usb1Role", r.usb1Role);
}

void describe(Sweep& s, R::StatusPairs& r)
{
    for (std::size_t i = 0; i < r.pairs.size(); ++i)
    {
        s.add("flag" + std::to_string(i), r.pairs[i].flag);
        s.add("value" + std::to_string(i), r.pairs[i].value);
    }
}

void describe(Sweep& s, R::ButtonState& r)
{
    s.add("colour", r.colour);
    s.add("lit", r.lit);
    s.add("flash", r.flash);
}

void describe(Sweep& s, R::LogsInfo& r)
{
    s.addSignal("prepare", r.prepare);
    s.add("state", r.state);
    s.add("crashlogs_present", r.crashlogs_present);
}

void describe(Sweep& s, R::DiskInfo& r)
{
    s.add("present", r.present);
    s.add("name", r.name);
    s.add("size1", r.size1);
    s.add("size2", r.size2);
    s.addSignal("erase", r.erase);
    s.addSignal("eject", r.eject);
}

void describe(Sweep& s, R::NetworkInfo& r)
{
    s.add("wiredStatus", r.wiredStatus);
    s.add("wiredAddress", r.wiredAddress);
    s.add("wiredSubnetMask", r.wiredSubnetMask);
    s.add("wiredGateway", r.wiredGateway);
    s.add("wiredDhcp", r.wiredDhcp);
    s.addSignal("wiredEvent", r.wiredEvent);
    s.add("wifiEnabled", r.wifiEnabled);
    s.add("wifiStatus", r.wifiStatus);
    s.add("wifiReportText", r.wifiReportText);
    s.add("wifiAddress", r.wifiAddress);
    s.add("wifiText", r.wifiText);
    s.add("accessPoints", r.accessPoints);
    s.addSignal("wifiEvent", r.wifiEvent);
    s.addSignal("scan", r.scan);
    s.addSignal("scanComplete", r.scanComplete);
    s.addSignal("connect", r.connect);
    s.addSignal("deleteNetwork", r.deleteNetwork);
    s.add("hotspotEnabled", r.hotspotEnabled);
    s.add("hotspot", r.hotspot);
    s.add("wifiOpMode", r.wifiOpMode);
    s.add("usbTetherStatus", r.usbTetherStatus);
    s.add("usb2Status", r.usb2Status);
    s.add("networkText1", r.networkText1);
    s.add("networkText2", r.networkText2);
    s.add("networkFlag", r.networkFlag);
}

void describe(Sweep& s, R::BluetoothInfo& r)
{
    s.add("discover", r.discover);
    s.add("btText1", r.btText1);
    s.add("btText2", r.btText2);
    s.add("btFlag", r.btFlag);
    s.addSignal("unpair", r.unpair);
}

void describe(Sweep& s, R::TransitionSettings& r)
{
    s.add("mode", r.mode);
    s.add("type", r.type);
    s.add("transition_data", r.transition_data);
    s.add("invert_wipe", r.invert_wipe);
    s.add("transition_time", r.transition_time);
}

void describe(Sweep& s, R::AudioDelay& r)
{
    s.add("on", r.on);
    s.add("displayUnit", r.displayUnit);
    s.add("valueMs", r.valueMs);
}

void describe(Sweep& s, LevelonInfo& r)
{
    s.add("on", r.on);
    s.add("threshold", r.threshold);
    s.add("ratio", r.ratio);
    s.add("attack", r.attack);
    s.add("release", r.release);
    s.add("gain", r.gain);
}

void describe(Sweep& s, R::MixerSettingsInfo& r)
{
    s.addVersion("version", r.version);
    s.add("phones1type", r.phones1type);
    s.add("phones2type", r.phones2type);
    s.add("rec_multi", r.rec_multi);
    s.add("usb_multi", r.usb_multi);
    s.add("rec_bypass_proc", r.rec_bypass_proc);
    s.add("usb_bypass_proc", r.usb_bypass_proc);
    s.add("hdmi_out_enabled", r.hdmi_out_enabled);
    s.add("fixed_level", r.fixed_level);
    s.add("pgm_record_mode", r.pgm_record_mode);
    s.addEach("outputmix_selection", r.outputmix_selection);
    s.addEach("scene_audio_mask", r.scene_audio_mask);
    s.addEach("media_audio_mask", r.media_audio_mask);
    s.addEach("input_audio_mask", r.input_audio_mask);
}

void describe(Sweep& s, R::StreamsInfo& r)
{
    s.add("streamQuality", r.streamQuality);
    s.add("profilesLoading", r.profilesLoading);
    s.addSignal("addStreamProfile", r.addStreamProfile);
    s.addSignal("deleteStreamProfile", r.deleteStreamProfile);
    for (std::size_t i = 0; i < r.profiles.size(); ++i)
    {
        const std::string at = "profiles[" + std::to_string(i) + "].";
        R::StreamProfile& p = r.profiles[i];
        s.add(at + "id", p.id);
        s.add(at + "enabled", p.enabled);
        s.add(at + "name", p.name);
        s.add(at + "server", p.server);
        s.addSecret(at + "stream_key", p.stream_key);
        s.add(at + "bit_rate", p.bit_rate);
    }
}

void describe(Sweep& s, R::AutoSwitchingInfo& r)
{
    s.addVersion("version", r.version);
    s.add("enabled", r.enabled);
    s.add("min_hold", r.min_hold);
    for (std::size_t i = 0; i < r.items.size(); ++i)
    {
        const std::string at = "items[" + std::to_string(i) + "].";
        s.add(at + "enabled", r.items[i].enabled);
        s.add(at + "priority", r.items[i].priority);
        s.add(at + "links_mask", r.items[i].links_mask);
    }
}

void describe(Sweep& s, R::LogoInfo& r)
{
    s.add("logoFile", r.logoFile);
    s.add("logoEnable", r.logoEnable);
    s.add("logoPosition", r.logoPosition);
}

void describe(Sweep& s, R::NDISenderInfo& r)
{
    s.addVersion("version", r.version);
    s.add("outputType", r.outputType);
    s.add("connection", r.connection);
    s.add("multicastIP", r.multicastIP);
    s.add("multicastNetmask", r.multicastNetmask);
    s.add("multicastTTL", r.multicastTTL);
    s.add("hx", r.hx);
    s.add("videoCodec", r.videoCodec);
    s.add("bitrate", r.bitrate);
    s.add("audioCodec", r.audioCodec);
    s.add("groupNames", r.groupNames);
    s.addSignal("multicast_notifier", r.multicast_notifier->changed);
}

void describe(Sweep& s, R::NDIReceiverInfo& r)
{
    s.add("connection", r.connection);
    s.add("groupNames", r.groupNames);
}

void describe(Sweep& s, R::NDIGeneralInfo& r)
{
    s.addVersion("version", r.version);
    s.add("discoveryEnable", r.discoveryEnable);
    s.add("discoveryIP", r.discoveryIP);
    s.add("bridgeEnable", r.bridgeEnable);
    s.add("bridgeName", r.bridgeName);
    s.add("bridgeIP", r.bridgeIP);
    s.add("bridgePort", r.bridgePort);
    s.addSecret("bridgeEncryptionKey", r.bridgeEncryptionKey);
    s.addSignal("bridgeApply", r.bridgeApply);
}

void describe(Sweep& s, R::OutputMembers& r)
{
    s.add("switchingMode", r.switchingMode);
    s.add("hdmiOut1", r.hdmiOut1);
    s.add("hdmiOut2", r.hdmiOut2);
    s.add("usbOut1", r.usbOut1);
    s.add("frameRate", r.frameRate);
    s.add("videoInRec", r.videoInRec);
    s.add("FtbEnable", r.FtbEnable);
    s.add("onAirMode", r.onAirMode);
    s.add("record", r.record);
    s.add("recordEnabled", r.recordEnabled);
    s.add("live", r.live);
    s.add("liveEnabled", r.liveEnabled);
    s.add("outputsNote", r.outputsNote);
    s.add("activeTimes", r.activeTimes);
    describe(s, r.transition);
    describe(s, r.audioDelay);
    describe(s, r.masterLevelon);
}

void describe(Sweep& s, R::ShowStatusMembers& r)
{
    s.add("selectedScene", r.selectedScene);
    s.add("pvwcurrent", r.pvwcurrent);
    s.add("mediaPath", r.mediaPath);
    s.add("showFlag", r.showFlag);
    s.add("sceneTransitionStatus", r.sceneTransitionStatus);
    s.add("showList", r.showList);
    s.add("columnInfo", r.columnInfo);
    s.add("showName", r.showName);
    s.add("showfile", r.showfile);
    s.addSignal("requestShow", r.requestShow);
    s.addSignal("requestPipLayouts", r.requestPipLayouts);
    s.add("pipLayouts", r.pipLayouts);
    s.add("showValue", r.showValue);
}

template <typename Record>
Sweep sweepOf(Record& r)
{
    Sweep s;
    describe(s, r);
    return s;
}

// --- the defaults, typed from the records' descriptions ---

// One expected member as plain data, so the tables below compile to
// constant arrays.
struct Field
{
    const char* name;
    const char* value;
};
using Fields = std::initializer_list<Field>;

Values valuesOf(Fields fields)
{
    Values v;
    for (const Field& f : fields)
        v.emplace_back(f.name, f.value);
    return v;
}

Values repeated(const std::string& prefix, std::size_t count, Fields fields)
{
    Values v;
    for (std::size_t i = 0; i < count; ++i)
        for (const auto& [name, value] : fields)
            v.emplace_back(prefix + "[" + std::to_string(i) + "]" + name, value);
    return v;
}

Values joined(std::initializer_list<Values> parts)
{
    Values v;
    for (const Values& p : parts)
        v.insert(v.end(), p.begin(), p.end());
    return v;
}

Values defaultsOf(const R::DeviceSettings*)
{
    return valuesOf({ { "name", "" },
                      { "language", "0" },
                      { "timeDateTime", "0" },
                      { "time24H", "false" },
                      { "time_zone", "0" },
                      { "brightness", "0" },
                      { "pipLayoutType", "0" },
                      { "pipLayoutValue", "0" },
                      { "pipLayoutElements", "0:" },
                      { "fan", "127" },
                      { "updateMode", "0" },
                      { "usb1Role", "0" } });
}

Values defaultsOf(const R::StatusPairs*)
{
    return valuesOf({ { "flag0", "false" },
                      { "value0", "0" },
                      { "flag1", "false" },
                      { "value1", "0" },
                      { "flag2", "false" },
                      { "value2", "0" } });
}

Values defaultsOf(const R::ButtonState*)
{
    return valuesOf({ { "colour", "0" }, { "lit", "false" }, { "flash", "false" } });
}

Values defaultsOf(const R::LogsInfo*)
{
    return valuesOf({ { "state", "0" }, { "crashlogs_present", "false" } });
}

Values defaultsOf(const R::DiskInfo*)
{
    return valuesOf({ { "present", "false" }, { "name", "" }, { "size1", "0" }, { "size2", "0" } });
}

Values defaultsOf(const R::NetworkInfo*)
{
    return valuesOf({ { "wiredStatus", "0" },
                      { "wiredAddress", "" },
                      { "wiredSubnetMask", "" },
                      { "wiredGateway", "" },
                      { "wiredDhcp", "0||255.255.255.0|||" },
                      { "wifiEnabled", "false" },
                      { "wifiStatus", "0" },
                      { "wifiReportText", "" },
                      { "wifiAddress", "" },
                      { "wifiText", "" },
                      { "accessPoints", "0:" },
                      { "hotspotEnabled", "false" },
                      { "hotspot", "|no password|false" },
                      { "wifiOpMode", "1" },
                      { "usbTetherStatus", "0" },
                      { "usb2Status", "0" },
                      { "networkText1", "" },
                      { "networkText2", "" },
                      { "networkFlag", "false" } });
}

Values defaultsOf(const R::BluetoothInfo*)
{
    return valuesOf({ { "discover", "false" }, { "btText1", "" }, { "btText2", "" }, { "btFlag", "false" } });
}

const Values transitionDefaults = valuesOf({ { "mode", "0" },
                                             { "type", "1" },
                                             { "transition_data", "0" },
                                             { "invert_wipe", "false" },
                                             { "transition_time", "100" } });
const Values audioDelayDefaults = valuesOf({ { "on", "false" }, { "displayUnit", "1" }, { "valueMs", "0" } });
const Values masterCompressorDefaults = valuesOf({ { "on", "false" },
                                                   { "threshold", "-20" },
                                                   { "ratio", "2" },
                                                   { "attack", "1" },
                                                   { "release", "20" },
                                                   { "gain", "2" } });

Values defaultsOf(const R::TransitionSettings*)
{
    return transitionDefaults;
}

Values defaultsOf(const R::AudioDelay*)
{
    return audioDelayDefaults;
}

Values defaultsOf(const R::MixerSettingsInfo*)
{
    Values v = valuesOf({ { "version", "9" },
                          { "phones1type", "0" },
                          { "phones2type", "0" },
                          { "rec_multi", "0" },
                          { "usb_multi", "0" },
                          { "rec_bypass_proc", "false" },
                          { "usb_bypass_proc", "false" },
                          { "hdmi_out_enabled", "false" },
                          { "fixed_level", "false" },
                          { "pgm_record_mode", "0" } });
    const char* mix[] = { "0", "0", "0", "0", "1", "0", "1", "1", "0", "0", "0", "0", "0" };
    for (int i = 0; i < 13; ++i)
        v.emplace_back("outputmix_selection[" + std::to_string(i) + "]", mix[i]);
    for (const char* list : { "scene_audio_mask", "media_audio_mask", "input_audio_mask" })
        for (int i = 0; i < 7; ++i)
            v.emplace_back(std::string(list) + "[" + std::to_string(i) + "]", "0");
    return v;
}

Values defaultsOf(const R::StreamsInfo*)
{
    return joined({ valuesOf({ { "streamQuality", "1" }, { "profilesLoading", "false" } }),
                    repeated("profiles", 25,
                             { { ".id", "-1" },
                               { ".enabled", "false" },
                               { ".name", "" },
                               { ".server", "" },
                               { ".stream_key", "0 characters" },
                               { ".bit_rate", "1" } }) });
}

Values defaultsOf(const R::AutoSwitchingInfo*)
{
    return joined({ valuesOf({ { "version", "1" }, { "enabled", "false" }, { "min_hold", "1" } }),
                    repeated("items", 13, { { ".enabled", "false" }, { ".priority", "1" }, { ".links_mask", "0" } }) });
}

Values defaultsOf(const R::LogoInfo*)
{
    return valuesOf({ { "logoFile", "" }, { "logoEnable", "false" }, { "logoPosition", "0" } });
}

Values defaultsOf(const R::NDISenderInfo*)
{
    return valuesOf({ { "version", "1" },
                      { "outputType", "0" },
                      { "connection", "0" },
                      { "multicastIP", "239.255.0.0" },
                      { "multicastNetmask", "255.255.0.0" },
                      { "multicastTTL", "64" },
                      { "hx", "0" },
                      { "videoCodec", "0" },
                      { "bitrate", "1" },
                      { "audioCodec", "0" },
                      { "groupNames", "" } });
}

Values defaultsOf(const R::NDIReceiverInfo*)
{
    return valuesOf({ { "connection", "0" }, { "groupNames", "" } });
}

Values defaultsOf(const R::NDIGeneralInfo*)
{
    return valuesOf({ { "version", "1" },
                      { "discoveryEnable", "false" },
                      { "discoveryIP", "" },
                      { "bridgeEnable", "false" },
                      { "bridgeName", "" },
                      { "bridgeIP", "" },
                      { "bridgePort", "5990" },
                      { "bridgeEncryptionKey", "0 characters" } });
}

Values defaultsOf(const R::OutputMembers*)
{
    return joined({ valuesOf({ { "switchingMode", "0" },
                               { "hdmiOut1", "1" },
                               { "hdmiOut2", "1" },
                               { "usbOut1", "1" },
                               { "frameRate", "30" },
                               { "videoInRec", "false" },
                               { "FtbEnable", "false" },
                               { "onAirMode", "0" },
                               { "record", "false" },
                               { "recordEnabled", "false" },
                               { "live", "false" },
                               { "liveEnabled", "false" },
                               { "outputsNote", "" },
                               { "activeTimes", "|" } }),
                    transitionDefaults, audioDelayDefaults, masterCompressorDefaults });
}

Values defaultsOf(const R::ShowStatusMembers*)
{
    return valuesOf({ { "selectedScene", "-1" },
                      { "pvwcurrent", "-1" },
                      { "mediaPath", "" },
                      { "showFlag", "false" },
                      { "sceneTransitionStatus", "-1,-1,0,0" },
                      { "showList", "" },
                      { "columnInfo", "0,0,0" },
                      { "showName", "" },
                      { "showfile", "" },
                      { "pipLayouts", "" },
                      { "showValue", "-1" } });
}

// How a record moves: most take every value and version; the audio settings
// and the NDI sender are default records filled by Assign, so their version
// stays the default and the source keeps its texts.
template <typename Record>
constexpr bool movedByAssign = std::is_same_v<Record, R::MixerSettingsInfo> || std::is_same_v<Record, R::NDISenderInfo>;

template <typename Record>
class SystemRecord : public ::testing::Test
{
};

using AllRecords = ::testing::Types<
    R::DeviceSettings, R::StatusPairs, R::ButtonState, R::LogsInfo, R::DiskInfo, R::NetworkInfo, R::BluetoothInfo,
    R::TransitionSettings, R::AudioDelay, R::MixerSettingsInfo, R::StreamsInfo, R::AutoSwitchingInfo, R::LogoInfo,
    R::NDISenderInfo, R::NDIReceiverInfo, R::NDIGeneralInfo, R::OutputMembers, R::ShowStatusMembers>;

class RecordNames
{
public:
    template <typename T>
    static std::string GetName(int i)
    {
        static const char* names[] = { "DeviceSettings", "StatusPairs",       "ButtonState",     "LogsInfo",
                                       "DiskInfo",       "NetworkInfo",       "BluetoothInfo",   "TransitionSettings",
                                       "AudioDelay",     "MixerSettingsInfo", "StreamsInfo",     "AutoSwitchingInfo",
                                       "LogoInfo",       "NDISenderInfo",     "NDIReceiverInfo", "NDIGeneralInfo",
                                       "OutputMembers",  "ShowStatusMembers" };
        return names[i];
    }
};

TYPED_TEST_SUITE(SystemRecord, AllRecords, RecordNames);

TYPED_TEST(SystemRecord, FreshRecordHoldsTheDescribedDefaults)
{
    TypeParam r;
    EXPECT_EQ(sweepOf(r).values(), defaultsOf(static_cast<const TypeParam*>(nullptr)));
}

TYPED_TEST(SystemRecord, MoveTakesEveryValue)
{
    TypeParam source;
    Sweep from = sweepOf(source);
    from.changeAll();
    const Values before = from.values();

    TypeParam target(std::move(source));
    Values expected = before;
    if constexpr (movedByAssign<TypeParam>)
        expected.front().second = defaultsOf(static_cast<const TypeParam*>(nullptr)).front().second;
    EXPECT_EQ(sweepOf(target).values(), expected);
}

TYPED_TEST(SystemRecord, MoveLeavesTheSourceTextsAsTheRecordRuleSays)
{
    TypeParam source;
    Sweep from = sweepOf(source);
    from.changeAll();
    const Values texts = from.texts();

    const TypeParam target(std::move(source));
    Values expected = texts;
    if constexpr (!movedByAssign<TypeParam>)
        for (auto& [name, value] : expected)
            value = name.find("stream_key") != std::string::npos || name == "bridgeEncryptionKey" ? "0 characters" : "";
    EXPECT_EQ(from.texts(), expected);
}

TYPED_TEST(SystemRecord, MovedRecordStartsWithoutTheSourcesSlots)
{
    TypeParam source;
    Sweep from = sweepOf(source);
    int sourceNotices = 0;
    const auto watching = from.watchAll(sourceNotices);
    const auto onSignals = from.connectToEverySignal();

    TypeParam target(std::move(source));
    Sweep to = sweepOf(target);
    for (const auto& [name, count] : to.slotCounts())
        EXPECT_EQ(count, 0u) << name;
    to.changeAll();
    EXPECT_EQ(sourceNotices, 0);
}

// --- audio settings ---

TEST(MixerSettings, AudioMaskListsAreSevenFixedProperties)
{
    using M = R::MixerSettingsInfo;
    static_assert(std::tuple_size_v<decltype(M::scene_audio_mask)> == 7);
    static_assert(std::tuple_size_v<decltype(M::media_audio_mask)> == 7);
    static_assert(std::tuple_size_v<decltype(M::input_audio_mask)> == 7);
    static_assert(std::tuple_size_v<decltype(M::outputmix_selection)> == 13);

    // A link into the last element keeps working across an Assign.
    M target;
    Prop<std::uint64_t>& last = target.input_audio_mask[6];
    std::uint64_t seen = 0;
    sigslot::scoped_connection c = last.changed.connect([&seen](std::uint64_t v) { seen = v; });
    M source;
    source.input_audio_mask[6].set(0x8000'0000'0000'0001ull);
    target.Assign(source);
    EXPECT_EQ(&last, &target.input_audio_mask[6]);
    EXPECT_EQ(seen, 0x8000'0000'0000'0001ull);
    EXPECT_EQ(target.input_audio_mask[6].get(), 0x8000'0000'0000'0001ull);
}

TEST(MixerSettings, AssignTakesEveryValueAndKeepsTheVersion)
{
    R::MixerSettingsInfo source;
    Sweep from = sweepOf(source);
    from.changeAll();
    R::MixerSettingsInfo target;
    target.version = 4;
    target.Assign(source);
    Values expected = from.values();
    expected.front().second = "4";
    EXPECT_EQ(sweepOf(target).values(), expected);
    EXPECT_EQ(source.version, 16);
}

TEST(MixerSettings, AssignNotifiesOnlyTheMembersThatChange)
{
    R::MixerSettingsInfo target;
    Sweep to = sweepOf(target);
    std::map<std::string, int> notices;
    const auto watching = to.watchEach(notices);

    R::MixerSettingsInfo equal;
    target.Assign(equal);
    EXPECT_TRUE(notices.empty());

    R::MixerSettingsInfo changed;
    changed.scene_audio_mask[3].set(5);
    changed.outputmix_selection[4].set(E::OutputMixSelection { 0 });
    changed.fixed_level.set(true);
    target.Assign(changed);
    // Two notices each: before and after the change.
    const std::map<std::string, int> expected { { "fixed_level", 2 },
                                                { "outputmix_selection[4]", 2 },
                                                { "scene_audio_mask[3]", 2 } };
    EXPECT_EQ(notices, expected);
}

TEST(MixerSettings, AssignFromItselfChangesNothing)
{
    R::MixerSettingsInfo r;
    r.media_audio_mask[0].set(9);
    Sweep s = sweepOf(r);
    int notices = 0;
    const auto watching = s.watchAll(notices);
    const Values before = s.values();
    r.Assign(r);
    EXPECT_EQ(s.values(), before);
    EXPECT_EQ(notices, 0);
}

// --- NDI sender ---

struct MulticastNotices
{
    explicit MulticastNotices(R::NDISenderInfo& r)
        : c(r.multicast_notifier->changed.connect([this, &r] {
              ++count;
              groupNamesAtNotice = r.groupNames.get();
          }))
    {
    }
    int count = 0;
    juce::String groupNamesAtNotice;
    sigslot::scoped_connection c;
};

TEST(NdiSender, AssignHoldsTheMulticastGroupAndReleasesItOnce)
{
    R::NDISenderInfo source;
    Sweep from = sweepOf(source);
    from.changeAll();
    R::NDISenderInfo target;
    MulticastNotices notices(target);

    target.Assign(source);
    EXPECT_EQ(notices.count, 1);
    // The notice comes after the last member is copied.
    EXPECT_EQ(notices.groupNamesAtNotice, source.groupNames.get());
    Values expected = from.values();
    expected.front().second = "1";
    EXPECT_EQ(sweepOf(target).values(), expected);
}

TEST(NdiSender, AssignOfAnEqualRecordNotifiesOnlyTheGroup)
{
    R::NDISenderInfo target;
    Sweep to = sweepOf(target);
    int propertyNotices = 0;
    const auto watching = to.watchAll(propertyNotices);
    MulticastNotices notices(target);

    const R::NDISenderInfo equal;
    target.Assign(equal);
    EXPECT_EQ(propertyNotices, 0);
    EXPECT_EQ(notices.count, 1);
}

TEST(NdiSender, MulticastGroupFollowsItsFourMembersOnly)
{
    struct Case
    {
        const char* member;
        std::function<void(R::NDISenderInfo&)> change;
        int notices;
    };
    const std::vector<Case> cases {
        { "connection", [](auto& r) { r.connection.set(E::NDIConnectionType::multicast); }, 1 },
        { "multicastIP", [](auto& r) { r.multicastIP.set("239.1.2.3"); }, 1 },
        { "multicastNetmask", [](auto& r) { r.multicastNetmask.set("255.0.0.0"); }, 1 },
        { "multicastTTL", [](auto& r) { r.multicastTTL.set("8"); }, 1 },
        { "outputType", [](auto& r) { r.outputType.set(E::VideoOutputType::multi); }, 0 },
        { "hx", [](auto& r) { r.hx.set(E::NDISenderHxType::hx3); }, 0 },
        { "groupNames", [](auto& r) { r.groupNames.set("studio"); }, 0 },
        { "multicastIP to its own value", [](auto& r) { r.multicastIP.set("239.255.0.0"); }, 0 },
    };
    for (const Case& c : cases)
    {
        R::NDISenderInfo r;
        MulticastNotices notices(r);
        c.change(r);
        EXPECT_EQ(notices.count, c.notices) << c.member;
    }
}

TEST(NdiSender, MovedSenderHasAGroupOfItsOwn)
{
    R::NDISenderInfo source;
    source.multicastIP.set("239.9.9.9");
    MulticastNotices sourceNotices(source);
    R::NDISenderInfo target(std::move(source));
    sourceNotices.count = 0;
    MulticastNotices targetNotices(target);

    EXPECT_NE(target.multicast_notifier, source.multicast_notifier);
    EXPECT_EQ(target.multicastIP.get(), "239.9.9.9");
    target.multicastTTL.set("1");
    EXPECT_EQ(targetNotices.count, 1);
    EXPECT_EQ(sourceNotices.count, 0);
}

TEST(NdiSender, NumbersOutsideTheEnumeratorsAreCopiedUnchanged)
{
    R::NDISenderInfo source;
    source.connection.set(E::NDIConnectionType { 77 });
    source.bitrate.set(E::NDISenderBitrateType { -4 });
    R::NDISenderInfo target;
    target.Assign(source);
    EXPECT_EQ(static_cast<int>(target.connection.get()), 77);
    EXPECT_EQ(static_cast<int>(target.bitrate.get()), -4);
}

// --- resets ---

TEST(DiskReset, NotifiesOnlyMembersNotAlreadyCleared)
{
    struct Case
    {
        const char* name;
        std::function<void(R::DiskInfo&)> fill;
        std::map<std::string, int> notices;
    };
    const std::vector<Case> cases {
        { "a full slot",
          [](auto& d) {
              d.present.set(true);
              d.name.set("SD card");
              d.size1.set(0xFFFF'FFFF'FFFFull);
              d.size2.set(1);
          },
          { { "name", 2 }, { "present", 2 }, { "size1", 2 }, { "size2", 2 } } },
        { "a slot with only a name", [](auto& d) { d.name.set("USB"); }, { { "name", 2 } } },
        { "an empty slot", [](auto&) {}, {} },
    };
    for (const Case& c : cases)
    {
        R::DiskInfo disk;
        c.fill(disk);
        Sweep s = sweepOf(disk);
        std::map<std::string, int> notices;
        const auto watching = s.watchEach(notices);
        disk.Reset();
        EXPECT_EQ(notices, c.notices) << c.name;
        EXPECT_EQ(s.values(), defaultsOf(static_cast<const R::DiskInfo*>(nullptr))) << c.name;
    }
}

TEST(NdiReceiverReset, PutsConnectionAndGroupsBack)
{
    R::NDIReceiverInfo r;
    r.connection.set(E::NDIConnectionType::multicast);
    r.groupNames.set("a,b");
    r.Reset();
    EXPECT_EQ(sweepOf(r).values(), defaultsOf(static_cast<const R::NDIReceiverInfo*>(nullptr)));
}

TEST(NdiGeneralReset, PutsEveryPropertyBackAndKeepsTheVersion)
{
    R::NDIGeneralInfo r;
    Sweep s = sweepOf(r);
    s.changeAll();
    const int version = r.version;
    std::map<std::string, int> notices;
    const auto watching = s.watchEach(notices);
    r.Reset();

    Values expected = defaultsOf(static_cast<const R::NDIGeneralInfo*>(nullptr));
    expected.front().second = std::to_string(version);
    EXPECT_EQ(s.values(), expected);
    EXPECT_TRUE(r.bridgeEncryptionKey.get() == juce::String());
    EXPECT_EQ(notices.size(), 7u);
    for (const auto& [name, count] : notices)
        EXPECT_EQ(count, 2) << name;
}

TEST(NdiGeneralReset, OfAFreshRecordNotifiesNothing)
{
    R::NDIGeneralInfo r;
    Sweep s = sweepOf(r);
    int notices = 0;
    const auto watching = s.watchAll(notices);
    r.Reset();
    EXPECT_EQ(notices, 0);
}

// --- value types and the locking signal ---

TEST(DhcpSettings, DifferingOnlyInSecondaryDnsNotifies)
{
    R::NetworkInfo n;
    int notices = 0;
    sigslot::scoped_connection c = n.wiredDhcp.changed.connect([&notices](const R::DHCPInfo&) { ++notices; });
    R::DHCPInfo next = n.wiredDhcp.get();
    next.secondaryDns = "9.9.9.9";
    EXPECT_FALSE(next == n.wiredDhcp.get());
    n.wiredDhcp.set(next);
    EXPECT_EQ(notices, 1);
    n.wiredDhcp.set(next);
    EXPECT_EQ(notices, 1);
}

TEST(StreamProfile, MoveTakesTheStreamKey)
{
    R::StreamsInfo source;
    source.profiles[24].stream_key.set("live_0123456789abcdef");
    const R::StreamsInfo target(std::move(source));
    EXPECT_TRUE(target.profiles[24].stream_key.get() == juce::String("live_0123456789abcdef"));
    EXPECT_TRUE(source.profiles[24].stream_key.get().isEmpty());
}

TEST(DeviceSettings, PipElementSignalIsTheOneWithItsOwnLock)
{
    using Pip = decltype(R::DeviceSettings::sendPipLayoutElement);
    static_assert(
        std::is_same_v<Pip,
                       sigslot::signal_base<std::recursive_mutex, std::pair<int, LumaraValues::PipLayoutElement>>>);
    static_assert(
        std::is_same_v<decltype(R::DeviceSettings::timeGet), sigslot::signal_base<sigslot::detail::null_mutex>>);

    R::DeviceSettings d;
    std::vector<std::pair<int, LumaraValues::PipLayoutElement>> sent;
    sigslot::scoped_connection c = d.sendPipLayoutElement.connect(
        [&](std::pair<int, LumaraValues::PipLayoutElement> e) {
            sent.push_back(e);
            // A slot that connects another while the signal emits: the lock is
            // recursive and the emission works on a snapshot.
            (void) d.sendPipLayoutElement.connect([](std::pair<int, LumaraValues::PipLayoutElement>) {});
        });
    d.sendPipLayoutElement(std::pair<int, LumaraValues::PipLayoutElement> { 3, { 1, "Cam 2" } });
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, 3);
    EXPECT_EQ(sent[0].second.text, "Cam 2");
    EXPECT_EQ(d.sendPipLayoutElement.slot_count(), 2u);
}

} // namespace
