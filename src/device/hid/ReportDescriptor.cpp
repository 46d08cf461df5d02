/*
 * Walks a HID report descriptor item by item and adds up the bits each report id carries,
 * separately for input, output and feature reports. Global items set the current size, count and
 * id, and each input, output or feature item adds size times count to the report of the current
 * id. Other items are stepped over. The totals are then rounded up to bytes, plus one for the id
 * byte when ids are in use. A truncated item or unbalanced pop rejects the whole descriptor, while
 * an empty one gives a layout with zero lengths.
 */
#include "device/hid/ReportDescriptor.h"

#include <algorithm>
#include <array>
#include <map>

namespace gm::hid {

namespace {

enum ItemType : std::uint8_t { kMain = 0, kGlobal = 1, kLocal = 2, kReserved = 3 };

enum MainTag : std::uint8_t { kInput = 0x8, kOutput = 0x9, kFeature = 0xB };
enum GlobalTag : std::uint8_t {
    kReportSize = 0x7,
    kReportId = 0x8,
    kReportCount = 0x9,
    kPush = 0xA,
    kPop = 0xB,
};

constexpr std::uint8_t kLongItemPrefix = 0xFE;
// Real devices push once or twice; anything deeper is malformed input.
constexpr std::size_t kMaxPushDepth = 32;
// Reports are capped well above what a byte length of 16 bits can name, so
// the sums below cannot overflow however many main items there are.
constexpr std::uint64_t kBitCap = std::uint64_t{1} << 24;

// The values a push saves and a pop brings back together. They persist from one main item to the
// next until another global item changes them.
struct GlobalState {
    std::uint32_t reportSize = 0;
    std::uint32_t reportCount = 0;
    std::uint8_t reportId = 0;
};

// Bits per report id, for one kind of report.
using ReportBits = std::map<std::uint8_t, std::uint64_t>;

// The length of the longest report of one kind. With ids in use, reports of 12 and 64 bits take 2
// and 8 bytes, so the result is 8 + 1 = 9. A kind without reports gives 0, not 1, even when ids
// are in use.
std::uint16_t ByteLength(const ReportBits& bits, bool usesIds) {
    std::uint64_t largest = 0;
    for (const auto& [id, count] : bits) {
        largest = std::max(largest, (count + 7) / 8);
    }
    if (bits.empty()) {
        return 0;
    }
    const std::uint64_t total = largest + (usesIds ? 1 : 0);
    return static_cast<std::uint16_t>(std::min<std::uint64_t>(total, 0xFFFF));
}

// Rounds as ByteLength does, but for each report on its own, in ascending id order because the map
// is sorted.
std::vector<ReportIdLength> Lengths(const ReportBits& bits, bool usesIds) {
    std::vector<ReportIdLength> reports;
    for (const auto& [id, count] : bits) {
        const std::uint64_t bytes = (count + 7) / 8 + (usesIds ? 1 : 0);
        reports.push_back({id, static_cast<std::uint16_t>(std::min<std::uint64_t>(bytes, 0xFFFF))});
    }
    return reports;
}

std::vector<std::uint8_t> Ids(const ReportBits& bits) {
    std::vector<std::uint8_t> ids;
    for (const auto& entry : bits) {
        ids.push_back(entry.first);
    }
    return ids;
}

} // namespace

std::optional<ReportLayout> ParseReportDescriptor(std::span<const std::uint8_t> descriptor) {
    GlobalState global;
    std::vector<GlobalState> stack;
    std::array<ReportBits, 3> bits; // input, output, feature
    bool usesIds = false;

    std::size_t at = 0;
    while (at < descriptor.size()) {
        const std::uint8_t prefix = descriptor[at];
        if (prefix == kLongItemPrefix) {
            // Long items carry vendor data only; skip them whole.
            if (at + 3 > descriptor.size()) {
                return std::nullopt;
            }
            // A long item is the prefix, a length byte, a tag byte and then the data: a length of
            // 5 moves ahead by 8 bytes.
            const std::size_t length = descriptor[at + 1];
            if (at + 3 + length > descriptor.size()) {
                return std::nullopt;
            }
            at += 3 + length;
            continue;
        }
        // The low two bits code 0, 1, 2 or 4 data bytes, the next two the type and the high four
        // the tag. Prefix 0x75 thus reads as one byte, global, tag 7: the report size.
        const std::size_t size = (prefix & 0x3) == 3 ? 4 : (prefix & 0x3);
        const auto type = static_cast<std::uint8_t>((prefix >> 2) & 0x3);
        const auto tag = static_cast<std::uint8_t>(prefix >> 4);
        // Checked before any data byte is read, so the loop below cannot run past the end.
        if (at + 1 + size > descriptor.size()) {
            return std::nullopt;
        }
        std::uint32_t value = 0;
        // Data is little-endian: bytes 0x34 0x12 give 0x1234. Without data the value is 0.
        for (std::size_t i = 0; i < size; ++i) {
            value |= static_cast<std::uint32_t>(descriptor[at + 1 + i]) << (8 * i);
        }
        at += 1 + size;

        if (type == kGlobal) {
            switch (tag) {
            case kReportSize:
                global.reportSize = value;
                break;
            case kReportCount:
                global.reportCount = value;
                break;
            case kReportId:
                // Ids are one byte; a wider value keeps its low byte, as the
                // report's first byte can carry nothing else.
                global.reportId = static_cast<std::uint8_t>(value);
                // Kept outside GlobalState so a pop cannot undo it: one id anywhere means every
                // report starts with an id byte.
                usesIds = true;
                break;
            case kPush:
                if (stack.size() >= kMaxPushDepth) {
                    return std::nullopt;
                }
                stack.push_back(global);
                break;
            case kPop:
                if (stack.empty()) {
                    return std::nullopt;
                }
                global = stack.back();
                stack.pop_back();
                break;
            default:
                break;
            }
        } else if (type == kMain && (tag == kInput || tag == kOutput || tag == kFeature)) {
            const std::size_t kind = tag == kInput ? 0 : tag == kOutput ? 1 : 2;
            // The lookup creates the entry, so a report whose items add no bits is still listed.
            std::uint64_t& total = bits[kind][global.reportId];
            // Multiplied in 64 bits, as 65536 times 65536 would wrap to 0 in 32. An ordinary item
            // of size 8 and count 63 adds 504 bits, or 63 bytes.
            const std::uint64_t added = std::min<std::uint64_t>(
                std::uint64_t{global.reportSize} * global.reportCount, kBitCap);
            total = std::min(total + added, kBitCap);
        }
    }

    ReportLayout layout;
    layout.usesReportIds = usesIds;
    layout.inputReportByteLength = ByteLength(bits[0], usesIds);
    layout.outputReportByteLength = ByteLength(bits[1], usesIds);
    layout.featureReportByteLength = ByteLength(bits[2], usesIds);
    layout.inputReportIds = Ids(bits[0]);
    layout.outputReportIds = Ids(bits[1]);
    layout.featureReportIds = Ids(bits[2]);
    layout.inputReports = Lengths(bits[0], usesIds);
    layout.outputReports = Lengths(bits[1], usesIds);
    layout.featureReports = Lengths(bits[2], usesIds);
    return layout;
}

} // namespace gm::hid
