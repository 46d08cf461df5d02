#pragma once

#include <QIcon>
#include <QString>

namespace gm {

// A window icon drawn from a picture of the skin. Only its size is held: the
// window system is given the pixels when a native window is made, and they
// are read from the file then, so a window that may stay hidden for days
// holds no copy of them. Null when the file is missing or is no picture.
QIcon SkinFileIcon(const QString& relativeName);

} // namespace gm
