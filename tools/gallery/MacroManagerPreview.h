#pragma once

#include <QString>
#include <QStringList>

namespace gm {

class CDlgBase;

// The macro manager on a small library with a macro selected, and its tree
// menu, written as OUT/macro_manager<suffix> and OUT/popup_macro_tree<suffix>.
void RenderMacroManager(CDlgBase& owner, const QString& out, const QString& suffix,
                        QStringList& failures);

} // namespace gm
