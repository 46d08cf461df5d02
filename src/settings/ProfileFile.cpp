#include "settings/ProfileFile.h"

#include "base/AtomicFile.h"
#include "base/NumberText.h"
#include "base/Utf16LineFile.h"
#include "settings/SettingsFileWrite.h"

#include <algorithm>
#include <memory>

namespace gm {
namespace {

// ---- Writing ---------------------------------------------------------------

// Builds one line at a time. Numbers are formatted by hand: a profile holds
// several thousand hexadecimal digits and is written at every deferred save.
class ProfileTextBuilder {
public:
    void text(std::u16string_view t) { m_line += t; }
    void ascii(const char* t) {
        for (; *t; ++t)
            m_line += static_cast<char16_t>(*t);
    }
    void hex2(std::uint32_t v) { hexDigits(v & 0xFF, 2); }
    void hex4(std::uint32_t v) { hexDigits(v & 0xFFFF, 4); }
    void decimal(std::uint32_t v) {
        char16_t digits[10];
        int n = 0;
        do {
            digits[n++] = static_cast<char16_t>(u'0' + v % 10);
            v /= 10;
        } while (v != 0);
        while (n > 0)
            m_line += digits[--n];
    }
    void color(RgbColor c) {
        hex2(c);
        hex2(c >> 8);
        hex2(c >> 16);
    }
    void bytes3(const ThreeBytes& b) {
        hex2(b[0]);
        hex2(b[1]);
        hex2(b[2]);
    }
    void endLine(Utf16LineWriter& writer) {
        writer.writeLine(m_line);
        m_line.clear();
    }

private:
    // "%.2X" and "%.4X": upper-case digits, zero-padded.
    void hexDigits(std::uint32_t v, int width) {
        static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
        for (int shift = 4 * (width - 1); shift >= 0; shift -= 4)
            m_line += kDigits[(v >> shift) & 0xF];
    }
    std::u16string m_line;
};

// ---- Reading ---------------------------------------------------------------

// Reads the fixed line sequence; every accessor returns false at the first
// line that is missing or fails its check, remembering its number.
class ProfileLineCursor {
public:
    explicit ProfileLineCursor(std::string_view bytes) : m_reader(bytes) {}

    int failedLine() const { return m_failedLine; }

    bool header() {
        if (!next())
            return failMissing();
        if (m_line != u"[Setting]")
            return fail();
        return true;
    }

    // A line whose "=" is not the first character; value = the text after it.
    bool keyedLine(std::u16string* key = nullptr) {
        if (!next())
            return failMissing();
        m_eq = m_line.find(u'=');
        if (m_eq == std::u16string::npos || m_eq == 0)
            return fail();
        if (key)
            key->assign(m_line, 0, m_eq);
        return true;
    }

    // A line with "=" anywhere followed by at least one character.
    bool lineWithValue() {
        if (!next())
            return failMissing();
        m_eq = m_line.find(u'=');
        if (m_eq == std::u16string::npos || m_eq + 1 == m_line.size())
            return fail();
        return true;
    }

    // A line with "=" anywhere; the value may be empty.
    bool lineWithEquals() {
        if (!next())
            return failMissing();
        m_eq = m_line.find(u'=');
        if (m_eq == std::u16string::npos)
            return fail();
        return true;
    }

    bool require(bool condition) { return condition || fail(); }

    std::u16string value() const { return m_line.substr(m_eq + 1); }
    std::size_t valueLength() const { return m_line.size() - m_eq - 1; }

    // width characters at offset into the value, read as hexadecimal; what
    // lies beyond the line reads as nothing and gives 0.
    std::uint32_t hexAt(std::size_t offset, std::size_t width) const {
        const std::size_t start = m_eq + 1 + offset;
        if (start >= m_line.size())
            return 0;
        return static_cast<std::uint32_t>(
            ParseHex(std::u16string_view(m_line).substr(start, width)));
    }
    RgbColor colorAt(std::size_t offset) const {
        return MakeRgb(static_cast<std::uint8_t>(hexAt(offset, 2)),
                       static_cast<std::uint8_t>(hexAt(offset + 2, 2)),
                       static_cast<std::uint8_t>(hexAt(offset + 4, 2)));
    }
    ThreeBytes bytes3() const {
        return {static_cast<std::uint8_t>(hexAt(0, 2)), static_cast<std::uint8_t>(hexAt(2, 2)),
                static_cast<std::uint8_t>(hexAt(4, 2))};
    }
    std::uint32_t decimal() const {
        return static_cast<std::uint32_t>(
            ParseDecimal(std::u16string_view(m_line).substr(m_eq + 1)));
    }

private:
    bool next() { return m_reader.readLine(m_line); }
    bool fail() {
        m_failedLine = m_reader.lineNumber();
        return false;
    }
    bool failMissing() {
        m_failedLine = m_reader.lineNumber() + 1;
        return false;
    }

    Utf16LineReader m_reader;
    std::u16string m_line;
    std::size_t m_eq = 0;
    int m_failedLine = 0;
};

bool ParseInto(ProfileLineCursor& in, ProfileRecord& r) {
    if (!in.header())
        return false;
    for (SettingPair& pair : r.ProfileSettingPairs) {
        if (!in.keyedLine(&pair.key))
            return false;
        pair.value = in.value();
    }
    if (!in.keyedLine())
        return false;
    r.DPIOffOnFlag = static_cast<std::uint8_t>(in.hexAt(0, 2));
    for (auto& step : r.XYSetting) {
        if (!in.keyedLine())
            return false;
        step = static_cast<std::uint16_t>(in.hexAt(0, 4));
    }
    if (!in.keyedLine())
        return false;
    r.CurrentDPILevel = static_cast<std::uint8_t>(in.hexAt(0, 2));
    for (auto& color : r.DPILevelIndication) {
        if (!in.keyedLine())
            return false;
        color = in.colorAt(0);
    }
    if (!in.keyedLine())
        return false;
    r.AngleSnap = static_cast<std::uint8_t>(in.hexAt(0, 2));
    if (!in.keyedLine())
        return false;
    r.LiftDetection = static_cast<std::uint8_t>(in.hexAt(0, 2));
    if (!in.keyedLine())
        return false;
    r.PollingRateName = in.value();
    if (!in.keyedLine())
        return false;
    r.PollingRateValue = in.bytes3();

    LightingBlock& l = r.Lighting;
    if (!in.keyedLine())
        return false;
    l.Lighting1Name = in.value();
    if (!in.keyedLine())
        return false;
    l.Lighting1ModeValue = in.bytes3();
    if (!in.keyedLine())
        return false;
    l.Lighting1OffOn = static_cast<std::uint8_t>(in.hexAt(0, 2));
    const auto readModeList = [&in](std::array<std::uint8_t, LightingModeCount>& list) {
        if (!in.keyedLine())
            return false;
        for (std::size_t m = 0; m < LightingModeCount; ++m)
            list[m] = static_cast<std::uint8_t>(in.hexAt(3 * m, 2));
        return true;
    };
    if (!readModeList(l.Lighting1Speed) || !readModeList(l.Lighting1Brightness))
        return false;
    if (!in.keyedLine())
        return false;
    for (std::size_t n = 0; n < LightingModeCount * LightingColorSlotCount; ++n)
        l.Lighting1ColorSelected[n / LightingColorSlotCount][n % LightingColorSlotCount] =
            static_cast<std::uint8_t>(in.hexAt(3 * n, 2));
    if (!in.keyedLine())
        return false;
    for (std::size_t n = 0; n < LightingModeCount * LightingColorSlotCount; ++n)
        l.Lighting1FixedColor[n / LightingColorSlotCount][n % LightingColorSlotCount] =
            in.colorAt(7 * n);
    if (!readModeList(l.Lighting1Direction))
        return false;
    if (!in.keyedLine())
        return false;
    l.Lighting2Name = in.value();
    if (!in.keyedLine())
        return false;
    l.Lighting2ModeValue = in.bytes3();
    if (!in.keyedLine())
        return false;
    l.Lighting2OffOn = static_cast<std::uint8_t>(in.hexAt(0, 2));
    if (!in.keyedLine())
        return false;
    l.Lighting2Speed = static_cast<std::uint8_t>(in.hexAt(0, 2));
    if (!in.keyedLine())
        return false;
    l.Lighting2Brightness = static_cast<std::uint8_t>(in.hexAt(0, 2));
    if (!in.keyedLine())
        return false;
    l.Lighting2FixedColor = in.colorAt(0);

    for (ButtonAssignment& button : r.Buttons) {
        if (!in.keyedLine())
            return false;
        button.KeyName = in.value();
        if (!in.keyedLine())
            return false;
        button.KeyValue = in.bytes3();
        if (!in.lineWithValue())
            return false;
        button.MacroKeyIndex = in.decimal();
        if (!in.lineWithEquals())
            return false;
        button.ButtonMacro.name = in.value();
        if (!in.lineWithValue())
            return false;
        button.ButtonMacro.actionCount = in.decimal();
        if (!in.lineWithValue() || !in.require(in.valueLength() == AllActionTextLength))
            return false;
        for (std::size_t a = 0; a < kMacroActionCapacity; ++a)
            for (std::size_t b = 0; b < 4; ++b)
                button.ButtonMacro.actions[a][b] =
                    static_cast<std::uint8_t>(in.hexAt(8 * a + 2 * b, 2));
        // The file does not carry the command action count; without it the
        // copy would announce no events to the mouse.
        std::size_t events = 0;
        for (std::size_t a = 0; a < button.ButtonMacro.UsedActionCount(); ++a)
            events += button.ButtonMacro.actions[a][0] != kPauseActionCode ? 1 : 0;
        button.ButtonMacro.commandActionCount =
            static_cast<std::uint8_t>(std::min(events, kMacroEventCapacity));
    }
    return true;
}

} // namespace

FileReadResult ParseProfile(std::string_view fileBytes, ProfileRecord& record) {
    ProfileLineCursor cursor(fileBytes);
    if (!ParseInto(cursor, record))
        return FileReadResult::FailedAt(cursor.failedLine());
    return FileReadResult::Success();
}

FileReadResult ReadProfileFile(ProfileRecord& record, const std::filesystem::path& file) {
    const FileRead read = ReadRegularFile(file, kProfileFileLimit);
    if (read.status == FileReadStatus::Missing)
        return FileReadResult::NotOpened(read.error);
    if (!read)
        return FileReadResult::Refused(read.error);
    auto scratch = std::make_unique<ProfileRecord>(record);
    FileReadResult result = ParseProfile(read.bytes, *scratch);
    if (result)
        record = std::move(*scratch);
    else
        result.reason = DescribeForeignText(read.bytes);
    return result;
}

std::string SerializeProfile(const ProfileRecord& r) {
    Utf16LineWriter w;
    ProfileTextBuilder t;
    w.writeLine(u"[Setting]");
    for (const SettingPair& pair : r.ProfileSettingPairs)
        w.writePair(pair.key, pair.value);
    t.ascii("DPIOffOnFlagValue=");
    t.hex2(r.DPIOffOnFlag);
    t.endLine(w);
    for (std::size_t i = 0; i < DpiLevelCount; ++i) {
        t.ascii("\tXYSetting");
        t.decimal(static_cast<std::uint32_t>(i + 1));
        t.ascii("Value=");
        t.hex4(r.XYSetting[i]);
        t.endLine(w);
    }
    t.ascii("\tCurrentDPILevelValue=");
    t.hex2(r.CurrentDPILevel);
    t.endLine(w);
    for (std::size_t i = 0; i < DpiLevelCount; ++i) {
        t.ascii("\tDPILevelIndication");
        t.decimal(static_cast<std::uint32_t>(i));
        t.ascii("Valuer=");
        t.color(r.DPILevelIndication[i]);
        t.endLine(w);
    }
    t.ascii("\tAngleSnapValue=");
    t.hex2(r.AngleSnap);
    t.endLine(w);
    t.ascii("\tLiftDetectionValue=");
    t.hex2(r.LiftDetection);
    t.endLine(w);
    t.ascii("PollingRateName=");
    t.text(r.PollingRateName);
    t.endLine(w);
    t.ascii("\tPollingRateValue=");
    t.bytes3(r.PollingRateValue);
    t.endLine(w);

    const LightingBlock& l = r.Lighting;
    t.ascii("Lighting1Name=");
    t.text(l.Lighting1Name);
    t.endLine(w);
    t.ascii("\tLighting1ModeValue=");
    t.bytes3(l.Lighting1ModeValue);
    t.endLine(w);
    t.ascii("\tLighting1OffOn=");
    t.hex2(l.Lighting1OffOn);
    t.endLine(w);
    const auto modeList = [&](const char* key,
                              const std::array<std::uint8_t, LightingModeCount>& list) {
        t.ascii(key);
        for (std::size_t m = 0; m < LightingModeCount; ++m) {
            t.hex2(list[m]);
            if (m + 1 < LightingModeCount)
                t.ascii("|");
        }
        t.endLine(w);
    };
    modeList("\tLighting1Speed=", l.Lighting1Speed);
    modeList("\tLighting1Brightness=", l.Lighting1Brightness);
    t.ascii("\tLighting1ColorSelected=");
    for (const auto& mode : l.Lighting1ColorSelected)
        for (std::size_t s = 0; s < LightingColorSlotCount; ++s) {
            t.hex2(mode[s]);
            t.ascii(s + 1 < LightingColorSlotCount ? "|" : ";");
        }
    t.endLine(w);
    t.ascii("\tLighting1FixedColor=");
    for (const auto& mode : l.Lighting1FixedColor)
        for (std::size_t s = 0; s < LightingColorSlotCount; ++s) {
            t.color(mode[s]);
            t.ascii(s + 1 < LightingColorSlotCount ? "|" : ";");
        }
    t.endLine(w);
    modeList("\tLighting1Direction=", l.Lighting1Direction);
    t.ascii("Lighting2Name=");
    t.text(l.Lighting2Name);
    t.endLine(w);
    t.ascii("\tLighting2ModeValue=");
    t.bytes3(l.Lighting2ModeValue);
    t.endLine(w);
    t.ascii("\tLighting2OffOn=");
    t.hex2(l.Lighting2OffOn);
    t.endLine(w);
    t.ascii("\tLighting2Speed=");
    t.hex2(l.Lighting2Speed);
    t.endLine(w);
    t.ascii("\tLighting2Brightness=");
    t.hex2(l.Lighting2Brightness);
    t.endLine(w);
    t.ascii("\tLighting2FixedColor=");
    t.color(l.Lighting2FixedColor);
    t.endLine(w);

    for (std::size_t k = 0; k < ButtonCount; ++k) {
        const ButtonAssignment& b = r.Buttons[k];
        const auto number = static_cast<std::uint32_t>(k);
        t.ascii("Key");
        t.decimal(number);
        t.ascii("Name=");
        t.text(b.KeyName);
        t.endLine(w);
        t.ascii("\tKey");
        t.decimal(number);
        t.ascii("Value=");
        t.bytes3(b.KeyValue);
        t.endLine(w);
        t.ascii("\tMacroKeyIndex=");
        t.decimal(b.MacroKeyIndex);
        t.endLine(w);
        t.ascii("\tMacroKey");
        t.decimal(number);
        t.ascii("Name=");
        t.text(b.ButtonMacro.name);
        t.endLine(w);
        t.ascii("\t\tMacroActionNum=");
        t.decimal(b.ButtonMacro.actionCount);
        t.endLine(w);
        t.ascii("\t\tAllAction=");
        for (const MacroAction& action : b.ButtonMacro.actions)
            for (std::uint8_t byte : action)
                t.hex2(byte);
        t.endLine(w);
    }
    return w.bytes();
}

bool WriteProfileFile(const ProfileRecord& record, const std::filesystem::path& file,
                      std::string* error) {
    return WriteSettingsFile(file, SerializeProfile(record), error);
}

// The repair rule, applied to every profile read from a file:
// - CurrentDPILevel outside 0..7 becomes the default level 2.
// - An XYSetting step beyond the selected sensor's table becomes its last
//   step (the highest DPI); with no table selected the steps are kept.
// - A macro action count above 336 becomes 336.
// Values already valid are left untouched, so a valid file rewrites unchanged.
// Lighting1ModeValue byte 0 is not repaired: the lighting list stores 10 for
// its last entry, so readers of the per-mode arrays check it themselves.
bool RepairProfileIndexes(ProfileRecord& record, const SensorDpiTable& table) {
    bool changed = false;
    if (record.CurrentDPILevel >= DpiLevelCount) {
        record.CurrentDPILevel = 2;
        changed = true;
    }
    if (table.DpiStepCount > 0) {
        const auto last = static_cast<std::uint16_t>(table.DpiStepCount - 1);
        for (auto& step : record.XYSetting)
            if (step > last) {
                step = last;
                changed = true;
            }
    }
    for (ButtonAssignment& button : record.Buttons)
        if (button.ButtonMacro.actionCount > kMacroActionCapacity) {
            button.ButtonMacro.actionCount = kMacroActionCapacity;
            changed = true;
        }
    return changed;
}

} // namespace gm
