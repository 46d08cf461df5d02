/*
 * Converts a profile record to text lines and back. Both directions walk one fixed sequence of
 * lines, and reading goes by position, not by key, so ParseInto and SerializeProfile must change
 * together. ReadProfileFile parses into a scratch copy through ProfileLineCursor, which checks the
 * form of each line and remembers where it failed. Writing collects a line in ProfileTextBuilder
 * and hands it to the line writer. Values are not range-checked while parsing;
 * RepairProfileIndexes is a separate step that the caller runs on the record afterwards.
 */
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
    void Text(std::u16string_view t) { m_line += t; }
    // Each char is widened on its own, which is right for 7-bit text such as the key names and
    // separators; names from the record go through Text.
    void Ascii(const char* t) {
        for (; *t; ++t) {
            m_line += static_cast<char16_t>(*t);
        }
    }
    void Hex2(std::uint32_t v) { HexDigits(v & 0xFF, 2); }
    void Hex4(std::uint32_t v) { HexDigits(v & 0xFFFF, 4); }
    void Decimal(std::uint32_t v) {
        // Ten digits hold the largest 32-bit value, 4294967295. The digits come out lowest first
        // and are appended in reverse; the do-while makes 0 give one digit instead of an empty
        // value, which the reader would refuse for the macro numbers.
        char16_t digits[10];
        int n = 0;
        do {
            digits[n++] = static_cast<char16_t>(u'0' + v % 10);
            v /= 10;
        } while (v != 0);
        while (n > 0) {
            m_line += digits[--n];
        }
    }
    // Writes the lowest byte first: 0x332211 becomes "112233". Hex2 masks its argument, so the
    // shifted values need no mask of their own.
    void Color(RgbColor c) {
        Hex2(c);
        Hex2(c >> 8);
        Hex2(c >> 16);
    }
    void Bytes3(const ThreeBytes& b) {
        Hex2(b[0]);
        Hex2(b[1]);
        Hex2(b[2]);
    }
    // Nothing reaches the writer before this call. Clearing the line afterwards lets one builder
    // serve the whole file.
    void EndLine(Utf16LineWriter& writer) {
        writer.WriteLine(m_line);
        m_line.clear();
    }

private:
    // "%.2X" and "%.4X": upper-case digits, zero-padded.
    void HexDigits(std::uint32_t v, int width) {
        static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
        // Starts at the highest digit: with width 4 the shifts are 12, 8, 4 and 0, so 0x1F gives
        // "001F".
        for (int shift = 4 * (width - 1); shift >= 0; shift -= 4) {
            m_line += kDigits[(v >> shift) & 0xF];
        }
    }
    std::u16string m_line;
};

// ---- Reading ---------------------------------------------------------------

// Reads the fixed line sequence; every accessor returns false at the first
// line that is missing or fails its check, remembering its number.
class ProfileLineCursor {
public:
    explicit ProfileLineCursor(std::string_view bytes) : m_reader(bytes) {}

    int FailedLine() const { return m_failedLine; }

    bool Header() {
        if (!Next()) {
            return FailMissing();
        }
        if (m_line != u"[Setting]") {
            return Fail();
        }
        return true;
    }

    // A line whose "=" is not the first character; value = the text after it.
    bool KeyedLine(std::u16string* key = nullptr) {
        if (!Next()) {
            return FailMissing();
        }
        // The first "=" splits the line, so a name that contains "=" itself is read back whole.
        // The value may be empty; a numeric field then reads as 0 through HexAt.
        m_eq = m_line.find(u'=');
        if (m_eq == std::u16string::npos || m_eq == 0) {
            return Fail();
        }
        // The key is handed out for the setting pairs; other callers pass nothing and its text is
        // not compared with anything.
        if (key) {
            key->assign(m_line, 0, m_eq);
        }
        return true;
    }

    // A line with "=" anywhere followed by at least one character.
    bool LineWithValue() {
        if (!Next()) {
            return FailMissing();
        }
        m_eq = m_line.find(u'=');
        if (m_eq == std::u16string::npos || m_eq + 1 == m_line.size()) {
            return Fail();
        }
        return true;
    }

    // A line with "=" anywhere; the value may be empty.
    bool LineWithEquals() {
        if (!Next()) {
            return FailMissing();
        }
        m_eq = m_line.find(u'=');
        if (m_eq == std::u16string::npos) {
            return Fail();
        }
        return true;
    }

    // For a further check on the line just read: a false condition records that line's number as
    // the failed one.
    bool Require(bool condition) { return condition || Fail(); }

    std::u16string Value() const { return m_line.substr(m_eq + 1); }
    std::size_t ValueLength() const { return m_line.size() - m_eq - 1; }

    // width characters at offset into the value, read as hexadecimal; what
    // lies beyond the line reads as nothing and gives 0.
    std::uint32_t HexAt(std::size_t offset, std::size_t width) const {
        // The offset counts from the character after "=". In "AB=0C1F" the "=" is at 2, so offset
        // 2 starts at 5 and reads "1F", which is 31.
        const std::size_t start = m_eq + 1 + offset;
        if (start >= m_line.size()) {
            return 0;
        }
        return static_cast<std::uint32_t>(
            ParseHex(std::u16string_view(m_line).substr(start, width)));
    }
    // Reverses ProfileTextBuilder::Color: the first two digits are the first component given to
    // MakeRgb.
    RgbColor ColorAt(std::size_t offset) const {
        return MakeRgb(static_cast<std::uint8_t>(HexAt(offset, 2)),
                       static_cast<std::uint8_t>(HexAt(offset + 2, 2)),
                       static_cast<std::uint8_t>(HexAt(offset + 4, 2)));
    }
    ThreeBytes Bytes3() const {
        return {static_cast<std::uint8_t>(HexAt(0, 2)), static_cast<std::uint8_t>(HexAt(2, 2)),
                static_cast<std::uint8_t>(HexAt(4, 2))};
    }
    std::uint32_t Decimal() const {
        return static_cast<std::uint32_t>(
            ParseDecimal(std::u16string_view(m_line).substr(m_eq + 1)));
    }

private:
    bool Next() { return m_reader.ReadLine(m_line); }
    bool Fail() {
        m_failedLine = m_reader.LineNumber();
        return false;
    }
    bool FailMissing() {
        m_failedLine = m_reader.LineNumber() + 1;
        return false;
    }

    Utf16LineReader m_reader;
    std::u16string m_line;
    // Position of "=" in m_line. Value, ValueLength and the numeric accessors depend on it, so
    // they may be called only after one of the line checks has succeeded.
    std::size_t m_eq = 0;
    int m_failedLine = 0;
};

// Fills the record as it goes and stops at the first bad line, so after a failure the record holds
// new values up to that point and old ones beyond it.
bool ParseInto(ProfileLineCursor& in, ProfileRecord& r) {
    if (!in.Header()) {
        return false;
    }
    for (SettingPair& pair : r.ProfileSettingPairs) {
        // The key is stored along with the value, because SerializeProfile writes these pairs with
        // the keys held in the record.
        if (!in.KeyedLine(&pair.key)) {
            return false;
        }
        pair.value = in.Value();
    }
    if (!in.KeyedLine()) {
        return false;
    }
    r.DPIOffOnFlag = static_cast<std::uint8_t>(in.HexAt(0, 2));
    for (auto& step : r.XYSetting) {
        if (!in.KeyedLine()) {
            return false;
        }
        step = static_cast<std::uint16_t>(in.HexAt(0, 4));
    }
    if (!in.KeyedLine()) {
        return false;
    }
    r.CurrentDPILevel = static_cast<std::uint8_t>(in.HexAt(0, 2));
    for (auto& color : r.DPILevelIndication) {
        if (!in.KeyedLine()) {
            return false;
        }
        color = in.ColorAt(0);
    }
    if (!in.KeyedLine()) {
        return false;
    }
    r.AngleSnap = static_cast<std::uint8_t>(in.HexAt(0, 2));
    if (!in.KeyedLine()) {
        return false;
    }
    r.LiftDetection = static_cast<std::uint8_t>(in.HexAt(0, 2));
    if (!in.KeyedLine()) {
        return false;
    }
    r.PollingRateName = in.Value();
    if (!in.KeyedLine()) {
        return false;
    }
    r.PollingRateValue = in.Bytes3();

    LightingBlock& l = r.Lighting;
    if (!in.KeyedLine()) {
        return false;
    }
    l.Lighting1Name = in.Value();
    if (!in.KeyedLine()) {
        return false;
    }
    l.Lighting1ModeValue = in.Bytes3();
    if (!in.KeyedLine()) {
        return false;
    }
    l.Lighting1OffOn = static_cast<std::uint8_t>(in.HexAt(0, 2));
    const auto readModeList = [&in](std::array<std::uint8_t, LightingModeCount>& list) {
        if (!in.KeyedLine()) {
            return false;
        }
        for (std::size_t m = 0; m < LightingModeCount; ++m) {
            // Each entry takes two digits and a separator, hence the step of 3: mode 2 starts at
            // offset 6. The separators are not checked, and entries beyond a short line become 0.
            list[m] = static_cast<std::uint8_t>(in.HexAt(3 * m, 2));
        }
        return true;
    };
    if (!readModeList(l.Lighting1Speed) || !readModeList(l.Lighting1Brightness)) {
        return false;
    }
    if (!in.KeyedLine()) {
        return false;
    }
    // The two-dimensional table is read as one run, mode by mode. "|" between slots and ";" after
    // a mode are both one character, so the step stays 3 across modes; the quotient gives the mode
    // and the remainder the slot.
    for (std::size_t n = 0; n < LightingModeCount * LightingColorSlotCount; ++n) {
        l.Lighting1ColorSelected[n / LightingColorSlotCount][n % LightingColorSlotCount] =
            static_cast<std::uint8_t>(in.HexAt(3 * n, 2));
    }
    if (!in.KeyedLine()) {
        return false;
    }
    for (std::size_t n = 0; n < LightingModeCount * LightingColorSlotCount; ++n) {
        // Six colour digits and one separator make the step 7: the third colour, n = 2, starts at
        // offset 14.
        l.Lighting1FixedColor[n / LightingColorSlotCount][n % LightingColorSlotCount] =
            in.ColorAt(7 * n);
    }
    if (!readModeList(l.Lighting1Direction)) {
        return false;
    }
    if (!in.KeyedLine()) {
        return false;
    }
    l.Lighting2Name = in.Value();
    if (!in.KeyedLine()) {
        return false;
    }
    l.Lighting2ModeValue = in.Bytes3();
    if (!in.KeyedLine()) {
        return false;
    }
    l.Lighting2OffOn = static_cast<std::uint8_t>(in.HexAt(0, 2));
    if (!in.KeyedLine()) {
        return false;
    }
    l.Lighting2Speed = static_cast<std::uint8_t>(in.HexAt(0, 2));
    if (!in.KeyedLine()) {
        return false;
    }
    l.Lighting2Brightness = static_cast<std::uint8_t>(in.HexAt(0, 2));
    if (!in.KeyedLine()) {
        return false;
    }
    l.Lighting2FixedColor = in.ColorAt(0);

    // Six lines per button, in this order: function name, code, macro index, macro name, action
    // count and action bytes.
    for (ButtonAssignment& button : r.Buttons) {
        if (!in.KeyedLine()) {
            return false;
        }
        button.KeyName = in.Value();
        if (!in.KeyedLine()) {
            return false;
        }
        button.KeyValue = in.Bytes3();
        if (!in.LineWithValue()) {
            return false;
        }
        button.MacroKeyIndex = in.Decimal();
        // The macro name may be empty, whereas the numbers before and after it need at least one
        // character.
        if (!in.LineWithEquals()) {
            return false;
        }
        button.ButtonMacro.name = in.Value();
        if (!in.LineWithValue()) {
            return false;
        }
        button.ButtonMacro.actionCount = in.Decimal();
        // The action text must have its exact full length. Without this check a shortened line
        // would pass, since HexAt reads missing digits as 0, and the macro would silently lose its
        // end.
        if (!in.LineWithValue() || !in.Require(in.ValueLength() == AllActionTextLength)) {
            return false;
        }
        for (std::size_t a = 0; a < kMacroActionCapacity; ++a) {
            for (std::size_t b = 0; b < 4; ++b) {
                // Eight digits per action, two per byte: byte 2 of action 1 is at offset 8 + 4 =
                // 12.
                button.ButtonMacro.actions[a][b] =
                    static_cast<std::uint8_t>(in.HexAt(8 * a + 2 * b, 2));
            }
        }
        // The file does not carry the command action count; without it the
        // copy would announce no events to the mouse.
        std::size_t events = 0;
        // Needs the action count and the action bytes read above. Pauses are not events: three
        // used actions with one pause among them count as 2.
        for (std::size_t a = 0; a < button.ButtonMacro.UsedActionCount(); ++a) {
            events += button.ButtonMacro.actions[a][0] != kPauseActionCode ? 1 : 0;
        }
        button.ButtonMacro.commandActionCount =
            static_cast<std::uint8_t>(std::min(events, kMacroEventCapacity));
    }
    return true;
}

} // namespace

// Parses straight into the caller's record, which may be left half filled on failure. Callers that
// must keep the old profile pass a copy, as ReadProfileFile does.
FileReadResult ParseProfile(std::string_view fileBytes, ProfileRecord& record) {
    ProfileLineCursor cursor(fileBytes);
    if (!ParseInto(cursor, record)) {
        return FileReadResult::FailedAt(cursor.FailedLine());
    }
    return FileReadResult::Success();
}

FileReadResult ReadProfileFile(ProfileRecord& record, const std::filesystem::path& file) {
    const FileRead read = ReadRegularFile(file, kProfileFileLimit);
    if (read.status == FileReadStatus::Missing) {
        return FileReadResult::NotOpened(read.error);
    }
    if (!read) {
        return FileReadResult::Refused(read.error);
    }
    // The copy starts from the current record, so members the file does not carry keep their
    // values, and a damaged file leaves the caller's record unchanged. It lives on the heap
    // because a record with all its macro actions is large for the stack.
    auto scratch = std::make_unique<ProfileRecord>(record);
    FileReadResult result = ParseProfile(read.bytes, *scratch);
    if (result) {
        record = std::move(*scratch);
    } else {
        result.reason = DescribeForeignText(read.bytes);
    }
    return result;
}

std::string SerializeProfile(const ProfileRecord& r) {
    Utf16LineWriter w;
    ProfileTextBuilder t;
    // The order of the lines from here on is the file format: ParseInto assigns values by position
    // and would put a moved line into the wrong member.
    w.WriteLine(u"[Setting]");
    for (const SettingPair& pair : r.ProfileSettingPairs) {
        w.WritePair(pair.key, pair.value);
    }
    t.Ascii("DPIOffOnFlagValue=");
    t.Hex2(r.DPIOffOnFlag);
    t.EndLine(w);
    for (std::size_t i = 0; i < DpiLevelCount; ++i) {
        t.Ascii("\tXYSetting");
        // The step keys count from 1, while the indication keys below count from 0.
        t.Decimal(static_cast<std::uint32_t>(i + 1));
        t.Ascii("Value=");
        t.Hex4(r.XYSetting[i]);
        t.EndLine(w);
    }
    t.Ascii("\tCurrentDPILevelValue=");
    t.Hex2(r.CurrentDPILevel);
    t.EndLine(w);
    for (std::size_t i = 0; i < DpiLevelCount; ++i) {
        t.Ascii("\tDPILevelIndication");
        t.Decimal(static_cast<std::uint32_t>(i));
        t.Ascii("Valuer=");
        t.Color(r.DPILevelIndication[i]);
        t.EndLine(w);
    }
    t.Ascii("\tAngleSnapValue=");
    t.Hex2(r.AngleSnap);
    t.EndLine(w);
    t.Ascii("\tLiftDetectionValue=");
    t.Hex2(r.LiftDetection);
    t.EndLine(w);
    t.Ascii("PollingRateName=");
    t.Text(r.PollingRateName);
    t.EndLine(w);
    t.Ascii("\tPollingRateValue=");
    t.Bytes3(r.PollingRateValue);
    t.EndLine(w);

    const LightingBlock& l = r.Lighting;
    t.Ascii("Lighting1Name=");
    t.Text(l.Lighting1Name);
    t.EndLine(w);
    t.Ascii("\tLighting1ModeValue=");
    t.Bytes3(l.Lighting1ModeValue);
    t.EndLine(w);
    t.Ascii("\tLighting1OffOn=");
    t.Hex2(l.Lighting1OffOn);
    t.EndLine(w);
    const auto modeList = [&](const char* key,
                              const std::array<std::uint8_t, LightingModeCount>& list) {
        t.Ascii(key);
        for (std::size_t m = 0; m < LightingModeCount; ++m) {
            t.Hex2(list[m]);
            // No separator follows the last mode, unlike the colour lists below, where each mode
            // ends with ";".
            if (m + 1 < LightingModeCount) {
                t.Ascii("|");
            }
        }
        t.EndLine(w);
    };
    modeList("\tLighting1Speed=", l.Lighting1Speed);
    modeList("\tLighting1Brightness=", l.Lighting1Brightness);
    t.Ascii("\tLighting1ColorSelected=");
    for (const auto& mode : l.Lighting1ColorSelected) {
        for (std::size_t s = 0; s < LightingColorSlotCount; ++s) {
            t.Hex2(mode[s]);
            // With three slots a mode would read "01|00|01;". The last mode gets its ";" too,
            // which the reader's fixed step passes over.
            t.Ascii(s + 1 < LightingColorSlotCount ? "|" : ";");
        }
    }
    t.EndLine(w);
    t.Ascii("\tLighting1FixedColor=");
    for (const auto& mode : l.Lighting1FixedColor) {
        for (std::size_t s = 0; s < LightingColorSlotCount; ++s) {
            t.Color(mode[s]);
            t.Ascii(s + 1 < LightingColorSlotCount ? "|" : ";");
        }
    }
    t.EndLine(w);
    modeList("\tLighting1Direction=", l.Lighting1Direction);
    t.Ascii("Lighting2Name=");
    t.Text(l.Lighting2Name);
    t.EndLine(w);
    t.Ascii("\tLighting2ModeValue=");
    t.Bytes3(l.Lighting2ModeValue);
    t.EndLine(w);
    t.Ascii("\tLighting2OffOn=");
    t.Hex2(l.Lighting2OffOn);
    t.EndLine(w);
    t.Ascii("\tLighting2Speed=");
    t.Hex2(l.Lighting2Speed);
    t.EndLine(w);
    t.Ascii("\tLighting2Brightness=");
    t.Hex2(l.Lighting2Brightness);
    t.EndLine(w);
    t.Ascii("\tLighting2FixedColor=");
    t.Color(l.Lighting2FixedColor);
    t.EndLine(w);

    for (std::size_t k = 0; k < ButtonCount; ++k) {
        const ButtonAssignment& b = r.Buttons[k];
        const auto number = static_cast<std::uint32_t>(k);
        t.Ascii("Key");
        t.Decimal(number);
        t.Ascii("Name=");
        t.Text(b.KeyName);
        t.EndLine(w);
        t.Ascii("\tKey");
        t.Decimal(number);
        t.Ascii("Value=");
        t.Bytes3(b.KeyValue);
        t.EndLine(w);
        t.Ascii("\tMacroKeyIndex=");
        t.Decimal(b.MacroKeyIndex);
        t.EndLine(w);
        t.Ascii("\tMacroKey");
        t.Decimal(number);
        t.Ascii("Name=");
        t.Text(b.ButtonMacro.name);
        t.EndLine(w);
        t.Ascii("\t\tMacroActionNum=");
        t.Decimal(b.ButtonMacro.actionCount);
        t.EndLine(w);
        t.Ascii("\t\tAllAction=");
        // Writes the whole action array, whatever the action count says, because the reader
        // accepts this line only at its full length. Bytes beyond the count therefore survive a
        // save and a load.
        for (const MacroAction& action : b.ButtonMacro.actions) {
            for (std::uint8_t byte : action) {
                t.Hex2(byte);
            }
        }
        t.EndLine(w);
    }
    return w.Bytes();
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
    // The member is unsigned, so the upper bound is the only one to test: level 8 becomes 2.
    if (record.CurrentDPILevel >= DpiLevelCount) {
        record.CurrentDPILevel = 2;
        changed = true;
    }
    if (table.DpiStepCount > 0) {
        // The test above keeps an empty table from wrapping 0 - 1 round to 65535. With 100 steps
        // the last is 99, and a stored step of 120 becomes 99.
        const auto last = static_cast<std::uint16_t>(table.DpiStepCount - 1);
        for (auto& step : record.XYSetting) {
            if (step > last) {
                step = last;
                changed = true;
            }
        }
    }
    for (ButtonAssignment& button : record.Buttons) {
        if (button.ButtonMacro.actionCount > kMacroActionCapacity) {
            // Lowers the count alone; the stored action bytes stay as they are.
            button.ButtonMacro.actionCount = kMacroActionCapacity;
            changed = true;
        }
    }
    return changed;
}

} // namespace gm
