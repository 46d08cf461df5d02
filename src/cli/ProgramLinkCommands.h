#pragma once

// profile link / unlink: the programs a profile follows while the window runs.

#include "cli/CliCommon.h"
#include "cli/RunningWindow.h"

#include <vector>

namespace gm {
class SettingsStore;
}

namespace gm::cli {

int RunProfileLink(CliContext& context);
int RunProfileUnlink(CliContext& context);

// Every program linked in the store, for profile list.
std::vector<RunningWindow::ProgramLink> ProgramLinksOf(const SettingsStore& store);

} // namespace gm::cli
