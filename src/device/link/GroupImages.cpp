/*
 * Turns one profile into the byte images of the mouse's settings groups. BuildGroupImages calls
 * one builder per group and gathers the results; the builders keep no state, so equal inputs give
 * equal images that can be compared byte by byte. ImagesMatchingNothing starts from finished
 * images instead and derives a set meant only for such comparisons.
 */
#include "device/link/GroupImages.h"

#include <bit>

namespace gm::device {

namespace {

// Keeps only the low byte of the pair's number, so 300 (0x12C) would come out as 44 (0x2C).
std::uint8_t PairByte(const ProfileRecord& profile, std::size_t position) {
    return static_cast<std::uint8_t>(GetProfilePairNumber(profile, position) & 0xFF);
}

// Writes the lowest byte first: 0x112233 becomes 33 22 11. The caller must leave room for three
// bytes at `out`.
void PutColour(std::uint8_t* out, RgbColor colour) {
    out[0] = static_cast<std::uint8_t>(colour & 0xFF);
    out[1] = static_cast<std::uint8_t>((colour >> 8) & 0xFF);
    out[2] = static_cast<std::uint8_t>((colour >> 16) & 0xFF);
}

template <std::size_t N>
std::array<std::uint8_t, N> Inverted(const std::array<std::uint8_t, N>& in) {
    std::array<std::uint8_t, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        // No byte equals its own complement, so the result differs at every position. The operator
        // works on int, hence the cast back to a byte.
        out[i] = static_cast<std::uint8_t>(~in[i]);
    }
    return out;
}

} // namespace

ButtonsImage BuildButtonsImage(const ProfileRecord& profile) {
    ButtonsImage image{};
    // Runs in device order: d = 3 reads profile button 4 and fills bytes 9 to 11.
    for (std::size_t d = 0; d < kProfileButtonOfDeviceButton.size(); ++d) {
        const ThreeBytes& code = profile.Buttons[kProfileButtonOfDeviceButton[d]].KeyValue;
        image[3 * d] = code[0];
        image[3 * d + 1] = code[1];
        image[3 * d + 2] = code[2];
    }
    return image;
}

DpiLevelsImage BuildDpiLevelsImage(const ProfileRecord& profile, const SensorDpiTable& table) {
    DpiLevelsImage image{};
    const unsigned enabled = static_cast<unsigned>(std::popcount(profile.DPIOffOnFlag));
    // The low nibble holds the number of enabled levels, the high nibble the current level counted
    // from 1. Five enabled levels with CurrentDPILevel 2 give 5 + (3 << 4) = 0x35.
    image[0] = static_cast<std::uint8_t>((enabled & 0x0F) + ((profile.CurrentDPILevel + 1) << 4));
    image[1] = profile.DPIOffOnFlag;
    for (std::size_t level = 0; level < DpiLevelCount; ++level) {
        // Disabled levels get their code too. The low byte goes first: code 0x0123 at level 1 puts
        // 0x23 in byte 4 and 0x01 in byte 5.
        const std::uint16_t code = StepIndexToCode(table, profile.XYSetting[level]);
        image[2 + 2 * level] = static_cast<std::uint8_t>(code & 0xFF);
        image[3 + 2 * level] = static_cast<std::uint8_t>(code >> 8);
    }
    return image;
}

DpiColoursImage BuildDpiColoursImage(const ProfileRecord& profile) {
    DpiColoursImage image{};
    for (std::size_t level = 0; level < DpiLevelCount; ++level) {
        PutColour(&image[3 * level], profile.DPILevelIndication[level]);
    }
    return image;
}

std::uint8_t BuildReportRateByte(const ProfileRecord& profile) {
    // DecodeInputReport maps these intervals back to the same codes, so the two switches must
    // change together.
    switch (profile.PollingRateValue[0]) {
    case 0:
        return 8;
    case 1:
        return 4;
    case 2:
        return 2;
    default:
        return 1;
    }
}

std::uint8_t BuildLiftOffByte(const ProfileRecord& profile) {
    // Only the value 1 is passed on as 1; everything else, 0 included, becomes 2.
    return PairByte(profile, kPairLiftDetectionHeight) == 1 ? 1 : 2;
}

std::uint8_t BuildDebounceByte(const ProfileRecord& profile) {
    return PairByte(profile, kPairKeyDebounce);
}

LightingImage BuildLightingImage(const ProfileRecord& profile) {
    const LightingBlock& lighting = profile.Lighting;
    const std::uint8_t mode = lighting.Lighting1ModeValue[0];
    LightingImage image{};
    image[1] = mode;
    // Must come before the per-mode arrays below are indexed with this value.
    if (mode >= LightingModeCount) {
        return image; // length 0: the mouse knows no such mode
    }
    // Both values are stored plus one, brightness in the high nibble: brightness 3 and speed 2
    // give 0x43.
    image[2] = static_cast<std::uint8_t>(((lighting.Lighting1Brightness[mode] + 1) << 4) +
                                         ((lighting.Lighting1Speed[mode] + 1) & 0x0F));
    const auto& selected = lighting.Lighting1ColorSelected[mode];
    const auto& colours = lighting.Lighting1FixedColor[mode];
    switch (mode) {
    case 1:
        image[0] = 3;
        image[3] = lighting.Lighting1Direction[1];
        break;
    case 2: {
        std::uint8_t count = 0;
        for (std::size_t slot = 0; slot < 7; ++slot) {
            // Chosen colours are packed without gaps, and black ones are left out. Slots 0, 2 and
            // 5 give count 3, colours in bytes 4 to 12 and length 12; all seven end at byte 24,
            // the last of the image.
            if (selected[slot] == 1 && colours[slot] != 0) {
                PutColour(&image[4 + 3 * count], colours[slot]);
                ++count;
            }
        }
        image[3] = count;
        image[0] = static_cast<std::uint8_t>(3 * count + 3);
        break;
    }
    case 3:
        image[0] = 5;
        // The first colour is taken whether or not it is selected, unlike in mode 7.
        PutColour(&image[3], colours[0]);
        break;
    case 6:
        image[0] = 23;
        for (std::size_t slot = 0; slot < 7; ++slot) {
            // Here each slot keeps its fixed place, slot 2 at bytes 9 to 11, and an unselected
            // slot stays zero, so the length is always 23.
            if (selected[slot] == 1) {
                PutColour(&image[3 + 3 * slot], colours[slot]);
            }
        }
        break;
    case 7:
        image[0] = 5;
        // Without a selection the three colour bytes stay zero, but the length still covers them.
        if (selected[0] == 1) {
            PutColour(&image[3], colours[0]);
        }
        break;
    default: // 0, 4, 5, 8, 9
        image[0] = 2;
        break;
    }
    return image;
}

PowerImage BuildPowerImage(const ProfileRecord& profile) {
    return {PairByte(profile, kPairPowerDownTime), PairByte(profile, kPairMoveLightingOnOffMode)};
}

std::uint8_t BuildMotionWakeupByte(const ProfileRecord& profile) {
    return PairByte(profile, kPairMotionWakeup);
}

GroupImages BuildGroupImages(const ProfileRecord& profile, const SensorDpiTable& table) {
    GroupImages images;
    images.buttons = BuildButtonsImage(profile);
    images.dpiLevels = BuildDpiLevelsImage(profile, table);
    images.dpiColours = BuildDpiColoursImage(profile);
    images.reportRate = BuildReportRateByte(profile);
    images.liftOff = BuildLiftOffByte(profile);
    images.debounce = BuildDebounceByte(profile);
    images.lighting = BuildLightingImage(profile);
    images.power = BuildPowerImage(profile);
    images.motionWakeup = BuildMotionWakeupByte(profile);
    return images;
}

GroupImages ImagesMatchingNothing(const GroupImages& images) {
    // Zeroed images would not do: a group whose real bytes are zero would match them. Inverting
    // turns a debounce of 0 into 255. The lighting length is inverted as well, so these images
    // cannot be sent.
    GroupImages other;
    other.buttons = Inverted(images.buttons);
    other.dpiLevels = Inverted(images.dpiLevels);
    other.dpiColours = Inverted(images.dpiColours);
    other.reportRate = static_cast<std::uint8_t>(~images.reportRate);
    other.liftOff = static_cast<std::uint8_t>(~images.liftOff);
    other.debounce = static_cast<std::uint8_t>(~images.debounce);
    other.lighting = Inverted(images.lighting);
    other.power = Inverted(images.power);
    other.motionWakeup = static_cast<std::uint8_t>(~images.motionWakeup);
    return other;
}

} // namespace gm::device
