// Profiles on the main window: the tabs' context menu, the list popup, and
// the operations they and the profile buttons start.

#include "app/CVexloDlg.h"

namespace gm {

bool CVexloDlg::IsProfileMessage(std::uint32_t message) {
    return message == 1124 || message == 1125 || message == 1126 || message == 1164 ||
           message == 1165;
}

// Until the profile operations are merged.
void CVexloDlg::OnProfileMessage(std::uint32_t, std::intptr_t, std::intptr_t) {}
void CVexloDlg::OnProfileTabRightClick(std::uint32_t) {}
void CVexloDlg::OnProfileListButton() {}
void CVexloDlg::OnProfileListHover() {}
void CVexloDlg::OnProfileButton(std::uint32_t) {}
void CVexloDlg::RunPendingProfileOperation() {}

} // namespace gm
