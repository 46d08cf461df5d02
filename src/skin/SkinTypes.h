#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <cstdint>

namespace gm {

// A rectangle with exclusive right and bottom edges, the way every control
// geometry of the skinned windows is written.
struct SkinRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
    constexpr bool Contains(int x, int y) const {
        return x >= left && x < right && y >= top && y < bottom;
    }
    bool Contains(QPoint p) const { return Contains(p.x(), p.y()); }
    constexpr bool Intersects(const SkinRect& o) const {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    QRect ToQRect() const { return QRect(left, top, Width(), Height()); }
    static SkinRect FromQRect(const QRect& r) {
        return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    }
    constexpr bool operator==(const SkinRect&) const = default;
};

inline constexpr SkinRect kNoPressRect{-1, -1, -1, -1};

// Colours are written as 0x00BBGGRR words (red in the low byte) so they read
// the same here as in the skin's colour tables.
using ColorRef = std::uint32_t;

inline QColor FromColorRef(ColorRef c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

inline constexpr ColorRef kTextGrey = 0xB4B4B4;
inline constexpr ColorRef kTextWhite = 0xFFFFFF;
inline constexpr ColorRef kTextYellow = 0x00FFFF;

// Window message numbers the toolkit itself uses.
namespace msg {
inline constexpr std::uint32_t Close = 0x0010;
inline constexpr std::uint32_t PopupClosed = 1025;
} // namespace msg

// Event codes a control sends in the second parameter of its notification.
namespace ev {
inline constexpr int Press = 1;
inline constexpr int Click = 2;
inline constexpr int Changing = 3;
inline constexpr int PointerIn = 4;
inline constexpr int PointerOut = 5;
inline constexpr int DoubleClick = 10;
inline constexpr int RightClick = 11;
inline constexpr int Hover = 12;
} // namespace ev

// Dialog results, numbered like the platform's OK and Cancel.
inline constexpr int kResultOk = 1;
inline constexpr int kResultCancel = 2;

} // namespace gm
