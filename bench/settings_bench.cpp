// The settings store's work at start and at every deferred save, on a real
// data folder in the temporary directory: the start-up (OpenUserData:
// language file, config.ini, five profiles) and a full save (config.ini and
// five profiles; each changed file written atomically and flushed). The goal
// for each is under 2 ms.

#include "base/AtomicFile.h"
#include "base/NumberText.h"
#include "base/Utf16LineFile.h"
#include "settings/AppConfigFile.h"
#include "settings/DataFolder.h"
#include "settings/Language.h"
#include "settings/ProfileFile.h"
#include "settings/SettingsStore.h"
#include "settings/UserData.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A data folder as a user has it after the first run, removed at exit.
class BenchFolder {
public:
    BenchFolder() {
        m_folder = fs::temp_directory_path() / ("gm-settings-bench-" + std::to_string(::getpid()));
        fs::remove_all(m_folder);
        gm::EnsureDataFolders(m_folder);
        gm::Utf16LineWriter language;
        language.WriteLine(u"[Setting]");
        language.WriteLine(u"0=English");
        for (int i = 1; i < 280; ++i) {
            language.WriteLine(gm::FormatDecimal(i) + u"=Some interface text of usual length");
        }
        language.Commit(Config() / "Lan_EN.txt");
        gm::Utf16LineWriter selection;
        selection.WriteLine(u"[ChangeLanguage]");
        selection.WritePair(u"Language", u"EN");
        selection.Commit(Config() / "LanSetting.ini");
        gm::LoadLanguage(Config());
        auto store = std::make_unique<gm::SettingsStore>(m_folder / "");
        gm::RunSettingsStartup(*store);
    }
    ~BenchFolder() { fs::remove_all(m_folder); }
    fs::path Data() const { return m_folder / ""; }
    fs::path Config() const { return m_folder / "config"; }

private:
    fs::path m_folder;
};

BenchFolder& Folder() {
    static BenchFolder folder;
    return folder;
}

// The whole opening of the data folder, as every program starts; no shipped
// language folder to look for, and no macro library yet.
void StartupOnExistingFolder(benchmark::State& state) {
    auto& folder = Folder();
    gm::UserDataOptions options;
    options.folder = folder.Data();
    options.shippedLanguageFolder = fs::path();
    for (auto _ : state) {
        auto data = std::make_unique<gm::UserData>();
        const bool opened = gm::OpenUserData(options, *data);
        const auto& entries = data->report.entries;
        if (!opened || entries.size() != 1 || entries[0].event != gm::StartupEvent::NotFound) {
            state.SkipWithError("the data folder was not read as it is");
        }
        benchmark::DoNotOptimize(data->store.Profiles[4].XYSetting);
    }
}
BENCHMARK(StartupOnExistingFolder)->Unit(benchmark::kMicrosecond);

// The deferred save after an edit of one profile: config.ini and four
// profiles are unchanged and left alone, one profile is replaced.
void FullSave(benchmark::State& state) {
    auto& folder = Folder();
    auto store = std::make_unique<gm::SettingsStore>(folder.Data());
    gm::RunSettingsStartup(*store);
    std::uint8_t flag = 0;
    std::string configError;
    std::string profileError;
    const std::size_t flushes = gm::FolderFlushCount();
    for (auto _ : state) {
        store->Profiles[1].DPIOffOnFlag = ++flag;
        if (!gm::SaveSettingsFiles(*store, &configError, &profileError)) {
            state.SkipWithError("a write failed");
        }
    }
    state.counters["folder_flushes"] = benchmark::Counter(
        static_cast<double>(gm::FolderFlushCount() - flushes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(FullSave)->Unit(benchmark::kMicrosecond);

// The worst case: all six files differ and each is replaced and flushed.
void FullSaveEveryFileChanged(benchmark::State& state) {
    auto& folder = Folder();
    auto store = std::make_unique<gm::SettingsStore>(folder.Data());
    gm::RunSettingsStartup(*store);
    std::uint8_t flag = 0;
    std::string configError;
    std::string profileError;
    const std::size_t flushes = gm::FolderFlushCount();
    for (auto _ : state) {
        ++flag;
        for (auto& profile : store->Profiles) {
            profile.DPIOffOnFlag = flag;
        }
        store->AppConfig[gm::kConfigMacId].value = gm::FormatDecimal(flag);
        if (!gm::SaveSettingsFiles(*store, &configError, &profileError)) {
            state.SkipWithError("a write failed");
        }
    }
    state.counters["folder_flushes"] = benchmark::Counter(
        static_cast<double>(gm::FolderFlushCount() - flushes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(FullSaveEveryFileChanged)->Unit(benchmark::kMicrosecond);

// The part of a full save that is not disk work: the bytes of all six files.
void BuildSaveBytes(benchmark::State& state) {
    auto& folder = Folder();
    auto store = std::make_unique<gm::SettingsStore>(folder.Data());
    gm::RunSettingsStartup(*store);
    for (auto _ : state) {
        std::size_t total = gm::SerializeAppConfig(store->AppConfig).size();
        for (const auto& profile : store->Profiles) {
            total += gm::SerializeProfile(profile).size();
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BuildSaveBytes)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
