#pragma once

#include "keyhook/KeyboardHook.h"
#include "macro/MacroLibraryTree.h"
#include "macro_ui/MacroDialogSeams.h"
#include "macro_ui/MacroFileDialogs.h"
#include "macro_ui/MacroTreeView.h"
#include "skin/DlgBase.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

class QLineEdit;

namespace gm {

class CCheckButton;
class CEditShowList;
class CImageShowList;
class CVScrollBar;
class SettingsStore;

namespace macroid {
inline constexpr std::uint32_t Close = 2004;
inline constexpr std::uint32_t Import = 2010; // kept hidden, as the layout always had it
inline constexpr std::uint32_t Export = 2011; // kept hidden
inline constexpr std::uint32_t NewMacro = 2012;
inline constexpr std::uint32_t DeleteItem = 2013;
inline constexpr std::uint32_t TreeList = 2015;
inline constexpr std::uint32_t PauseBox = 2017;
inline constexpr std::uint32_t Record = 2018;
inline constexpr std::uint32_t ActionList = 2020;
inline constexpr std::uint32_t TreeScroll = 2021;
inline constexpr std::uint32_t ActionScroll = 2022;
inline constexpr std::uint32_t ModifyAction = 2023;
inline constexpr std::uint32_t DeleteAction = 2024;
inline constexpr std::uint32_t TreeCaption = 2025;
inline constexpr std::uint32_t ActionCaption = 2026;
inline constexpr std::uint32_t PauseLabel = 2027;
inline constexpr std::uint32_t LoopLabelWhileHeld = 2028;
inline constexpr std::uint32_t LoopLabelToggle = 2029;
inline constexpr std::uint32_t LoopLabelCount = 2030;
inline constexpr std::uint32_t LoopWhileHeld = 2031; // loop type 1
inline constexpr std::uint32_t LoopToggle = 2032;    // loop type 4
inline constexpr std::uint32_t LoopCount = 2033;     // loop type 2
inline constexpr std::uint32_t LoopCountEdit = 2034;
inline constexpr std::uint32_t InsertSelector = 2035;
inline constexpr std::uint32_t InsertLabel = 2036;
} // namespace macroid

namespace macromsg {
inline constexpr std::uint32_t InsertOpen = 1166;   // the selector was clicked
inline constexpr std::uint32_t InsertChoice = 1167; // the insert list's result
inline constexpr std::uint32_t InsertClosed = 1168; // the insert list lost activation
inline constexpr std::uint32_t TreeMenuChoice = 1169;
inline constexpr std::uint32_t TreeMenuClosed = 1170;
} // namespace macromsg

// Asks a yes-or-no question (title, text); true only for the confirming answer.
using AskMacroQuestion =
    std::function<bool(QWidget* parent, const std::u16string& title, const std::u16string& text)>;

// What the manager asks of its owner. The main window passes its skinned
// notice and question dialogs; an empty member falls back to a plain message
// box, the dialog's own modal loop and Qt's file dialog. Tests answer
// through them so nothing waits on a modal loop.
struct MacroManagerSeams {
    ShowMacroNotice showNotice;
    AskMacroQuestion askQuestion;
    RunMacroDialog runDialog;
    ChooseMacroFile chooseFile;
};

// How the manager ended, for its owner.
struct MacroManagerOutcome {
    // The library file was written at least once (close button, end of a
    // recording): read it again and send the buttons that hold macros.
    bool libraryWritten = false;
    // The library in memory holds edits the file has not taken (its write
    // failed); reading the file again would lose them.
    bool libraryEdited = false;
};

// The macro manager: the library tree, the actions of the selected macro,
// recording from the keyboard, the loop settings, inserting, modifying and
// deleting actions, and the tree's context menu with the macro and bundle
// files. It edits `library` in place and writes it to the library file of
// `store`'s data folder when closed with its close button and when a
// recording stops. The current profile of `store` says which macros are in
// use and so cannot be deleted.
class CMacroManagerDlg : public CDlgBase {
public:
    CMacroManagerDlg(MacroLibraryTree& library, const SettingsStore& store,
                     MacroManagerSeams seams = {}, QWidget* parent = nullptr);
    ~CMacroManagerDlg() override;

    bool OnInitDialog() override;
    void InitUI(const SkinRect& client) override;
    void DrawWindow(QPainter& p, const SkinRect& client) override;
    std::intptr_t OnMessage(std::uint32_t message, std::intptr_t first,
                            std::intptr_t second) override;
    bool RepaintsWholeWindow(std::uint32_t controlId) const override;
    // Ending the dialog in any way ends a recording and stops the hook.
    void done(int result) override;

    // Called once when the dialog has ended.
    void SetClosedHandler(std::function<void(const MacroManagerOutcome&)> handler) {
        m_closedHandler = std::move(handler);
    }
    const MacroManagerOutcome& Outcome() const { return m_outcome; }

    // The library file the manager writes.
    std::filesystem::path LibraryFilePath() const;

    const MacroSelection& Selection() const { return m_selection; }
    // The macro of the selected item, or null with a folder or nothing selected.
    const MacroKey* CurrentMacro() const { return m_current; }
    bool IsRecording() const { return m_recording; }
    const CKeyboardHook& Hook() const { return m_hook; }

    // Choices made in a popup list wait here until it has closed.
    std::optional<int> PendingInsert() const { return m_pendingInsert; }
    std::optional<int> PendingTreeMenu() const { return m_pendingTreeMenu; }
    // Carries out the waiting choices; the window posts this after a popup
    // result so that no dialog opens over a list still on screen.
    void RunPendingChoices();

    // Null until the dialog is shown.
    QLineEdit* LoopCountEdit() const { return m_loopEdit; }
    CEditShowList* TreeList() const { return m_tree; }
    CImageShowList* ActionList() const { return m_actions; }
    CVScrollBar* TreeScrollBar() const { return m_treeScroll; }
    CVScrollBar* ActionScrollBar() const { return m_actionScroll; }

protected:
    void OnKeyEscape() override;
    void OnKeyEnter() override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // Controls.
    void AddLabel(std::uint32_t id, const SkinRect& design, int textIndex);
    void AddTextButton(std::uint32_t id, const SkinRect& design, int textIndex, bool shown);
    void AddLoopOption(std::uint32_t id, const SkinRect& design);
    void CreateLoopCountEdit();

    // Selection and display.
    void Refresh();
    void ShowLoopOptions();
    void ShowLoopCountEdit(bool inView);
    void UpdateScrollBars();
    void ScrollActionsToEnd();
    void OnTreeEvent(std::intptr_t event, std::intptr_t first);
    void OnActionScrollEvent(std::intptr_t first, std::intptr_t event);
    bool WheelActions(int rows);

    // Edits.
    void SetLoopType(std::uint8_t type);
    void OnLoopCountText();
    void NewItem(bool folder);
    void RenameItem();
    // Runs a dialog that asks for a name: the name it ended with on OK;
    // nothing on Cancel, or for an empty name, which is said.
    std::optional<std::u16string> AskName(CDlgBase& dialog,
                                          const std::function<std::u16string()>& name);
    // Says why the library refused a name; false for any other result.
    bool SaidNameRefused(CreateItemResult result);
    void DeleteItem();
    bool SubtreeInUse(const MacroSelection& location) const;
    void ModifyAction();
    void DeleteSelectedAction();
    void OpenInsertList();
    void OpenTreeMenu(QPoint clientPoint);
    void CloseChoiceLists();
    void InsertAction(int code);
    void RunTreeMenu(int code);
    // The editor of an action: a pause, a key, or a move (kinds 5..8: left,
    // right, up, down). True when it ended with OK and `action` holds the result.
    enum EditorKind { kEditPause = 0, kEditKey = 1 };
    bool RunActionEditor(MacroAction& action, int kind);
    void Close();
    void MarkEdited() { m_outcome.libraryEdited = true; }
    bool WriteLibrary();
    MacroFileUi FileUi();

    // Recording.
    void ToggleRecording();
    void StartRecording();
    void StopRecording();
    void StopRecordingBecauseFull();
    void EndRecordingQuietly();
    void LockForRecording(bool locked);
    void RecordKey(std::uintptr_t wParam, std::uint32_t lParam);

    void Notice(int textIndex);
    void ShowNoticeText(const std::u16string& text);
    int Run(CDlgBase& dialog);

    MacroLibraryTree& m_library;
    MacroLibraryTree m_importLibrary;
    const SettingsStore& m_store;
    MacroManagerSeams m_seams;
    MacroSelection m_selection;
    CMacroTreeView m_treeView{m_library, m_selection};
    MacroKey* m_current = nullptr;

    CEditShowList* m_tree = nullptr;
    CImageShowList* m_actions = nullptr;
    CVScrollBar* m_treeScroll = nullptr;
    CVScrollBar* m_actionScroll = nullptr;
    CCheckButton* m_record = nullptr;
    CCheckButton* m_pauseBox = nullptr;
    QLineEdit* m_loopEdit = nullptr;
    bool m_settingLoopText = false;
    SkinImage m_frame;

    std::optional<int> m_pendingInsert;
    std::optional<int> m_pendingTreeMenu;

    CKeyboardHook m_hook;
    bool m_recording = false;
    std::uint8_t m_lastKey = 0;
    std::uint32_t m_lastTimeWord = 0;

    MacroManagerOutcome m_outcome;
    std::function<void(const MacroManagerOutcome&)> m_closedHandler;
    bool m_ended = false;
    bool m_closedByButton = false;
};

} // namespace gm
