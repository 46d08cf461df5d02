#pragma once

#include "MacroTestSupport.h"
#include "SkinTestSupport.h"
#include "macro/MacroLibraryFile.h"
#include "macro_ui/ActionEditors.h"
#include "macro_ui/MacroListControls.h"
#include "macro_ui/MacroManagerDlg.h"
#include "settings/SettingsStore.h"
#include "skin/ScrollBar.h"
#include "skin/SkinGeometry.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace gm::test {

// Every language text reads "T<index>", so a notice names its text.
inline std::u16string T(int index) {
    return u"T" + QString::number(index).toStdU16String();
}

// Answers an editor as a user would: types into its box (or presses a key
// on its hook) and confirms. The editors change their action only on OK.
inline int ConfirmEditor(CDlgBase& dialog, const QString& typed, std::uint8_t key = 0) {
    auto* editor = dynamic_cast<CMacroEditorFrame*>(&dialog);
    if (editor == nullptr) {
        return kResultCancel;
    }
    editor->ShowModeless();
    if (editor->Edit() != nullptr) {
        editor->Edit()->setText(typed);
    } else if (key != 0) {
        editor->SendMessage(kMessageKeyboardHook, key, 0);
    }
    editor->Confirm();
    return editor->result() == QDialog::Accepted ? kResultOk : kResultCancel;
}

// A manager over a library of the test's making, in a scratch data folder,
// with every question answered through its seams.
class MacroManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < static_cast<int>(kTextTableSize); ++i) {
            TextTable[static_cast<std::size_t>(i)] = T(i);
        }
        std::filesystem::create_directories(m_store.ConfigFolder());
    }
    void TearDown() override {
        m_dlg.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TextTable.fill(u"");
    }

    CMacroManagerDlg& Open() {
        MacroManagerSeams seams;
        seams.showNotice = [this](QWidget*, const std::u16string& title,
                                  const std::u16string& text) {
            EXPECT_EQ(title, T(150));
            m_notices.push_back(text);
        };
        seams.askQuestion = [this](QWidget*, const std::u16string&, const std::u16string& text) {
            m_questions.push_back(text);
            return m_confirm;
        };
        seams.runDialog = [this](CDlgBase& dialog) {
            ++m_editorsRun;
            return m_answer ? m_answer(dialog) : kResultCancel;
        };
        seams.chooseFile = [this](QWidget*, const MacroFileRequest& request) {
            m_fileRequests.push_back(request);
            return m_chosenFile;
        };
        m_dlg = std::make_unique<CMacroManagerDlg>(m_library, m_store, std::move(seams));
        m_dlg->ShowModeless();
        return *m_dlg;
    }

    MacroKey& AddMacro(const std::u16string& name, MacroSelection at = MacroSelection::None()) {
        m_library.CreateMacroItem(name, at);
        return *m_library.MacroAt(at);
    }
    MacroSelection AddFolder(const std::u16string& name,
                             MacroSelection at = MacroSelection::None()) {
        m_library.CreateFolderItem(name, at);
        return at;
    }

    void ClickAt(QPoint p) {
        Move(m_dlg.get(), p);
        Press(m_dlg.get(), p);
        Release(m_dlg.get(), p);
    }
    void Click(std::uint32_t id) {
        CControlBase* control = m_dlg->FindControl(id);
        ASSERT_NE(control, nullptr) << id;
        ClickAt(control->GetBounds().ToQRect().center());
    }
    // The middle of a visible row of a list, past any folder picture.
    QPoint RowPoint(const CRowListBase& list, int screenRow) const {
        const SkinRect r = list.GetBounds();
        const int h = geometry::Scaled(20, UiScale);
        return {r.right - geometry::Scaled(20, UiScale), r.top + h * screenRow + h / 2};
    }
    void ClickTreeRow(int row) { ClickAt(RowPoint(*m_dlg->TreeList(), row)); }
    void ClickActionRow(int row) { ClickAt(RowPoint(*m_dlg->ActionList(), row)); }
    // Runs the choice a popup left waiting, as the event loop would.
    void Settle() { QCoreApplication::processEvents(); }

    std::vector<MacroAction> Actions(const MacroKey& macro) const {
        return {macro.actions.begin(), macro.actions.begin() + macro.UsedActionCount()};
    }

    ScratchFolder m_folder{"manager"};
    SettingsStore m_store{m_folder / "data"};
    SkinStateGuard m_skinState;
    MacroLibraryTree m_library;
    std::unique_ptr<CMacroManagerDlg> m_dlg;

    std::vector<std::u16string> m_notices;
    std::vector<std::u16string> m_questions;
    bool m_confirm = true;
    std::function<int(CDlgBase&)> m_answer;
    int m_editorsRun = 0;
    std::vector<MacroFileRequest> m_fileRequests;
    std::filesystem::path m_chosenFile;
};

} // namespace gm::test
