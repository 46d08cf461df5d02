/*
 * Carries out the macro commands dump, events and rewrite. The entry point at the bottom takes the
 * options, refuses those that do not belong to the chosen word and passes the paths on. Each
 * command loads its file through Read, which fills one ReadFile with the tree, the parse result
 * and, after an incomplete parse, a note on the text form. A damaged file still yields the records
 * before the damage, so each command settles for itself what a partial tree is good for: dump
 * shows it but fails, events searches it, and rewrite refuses it unless told to keep it.
 */
#include "cli/MacroCommands.h"

#include "base/AtomicFile.h"
#include "base/TextConvert.h"
#include "base/Utf16LineFile.h"
#include "cli/TerminalText.h"
#include "macro/MacroActionText.h"
#include "macro/MacroEvents.h"
#include "macro/MacroLibraryFile.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <ostream>

namespace gm::cli {
namespace {

// Pads to two upper-case digits, so 10 becomes "0A"; two digits and the terminator fit the buffer
// for every byte value.
std::string Hex2(std::uint8_t byte) {
    char buffer[4];
    std::snprintf(buffer, sizeof buffer, "%02X", byte);
    return buffer;
}

// All three indexes are printed whatever the stage is: stage 1 with indexes 2, 0 and 0 reads
// "stage=1 2,0,0".
std::string Location(const MacroItemLocation& l) {
    return "stage=" + std::to_string(l.stage) + " " + std::to_string(l.stage0Index) + "," +
           std::to_string(l.stage1Index) + "," + std::to_string(l.stage2Index);
}

// The action as listed: its text, and for keys and buttons whether it presses or releases.
std::string ActionText(const MacroAction& action) {
    std::string text = ToUtf8(MacroActionText(action));
    // First bytes 0 to 7 and 0xE5 to 0xE7 get no suffix; their neighbours 8, 0xE4 and 0xE8 do.
    const bool keyOrButton = action[0] >= 8 && (action[0] < 0xE5 || action[0] > 0xE7);
    if (keyOrButton) {
        // Every image other than Release counts as "down".
        text += MacroActionImageOf(action) == MacroActionImage::Release ? " up" : " down";
    }
    return text;
}

// Writes a whole object as one value, so the caller must have written the key just before.
void WriteLocationJson(JsonWriter& json, const MacroItemLocation& l) {
    json.BeginObject();
    json.Key("stage").Value(l.stage);
    json.Key("stage0Index").Value(l.stage0Index);
    json.Key("stage1Index").Value(l.stage1Index);
    json.Key("stage2Index").Value(l.stage2Index);
    json.EndObject();
}

// The tree is complete only when result.ok is true. An empty foreignText means either a complete
// parse or damage in a file whose form raised no remark.
struct ReadFile {
    MacroLibraryTree tree;
    MacroLibraryReadResult result;
    std::string foreignText; // DescribeForeignText of the bytes
};

// False means that the bytes could not be loaded; the error is then reported and *exitCode set. A
// parse that stops early still returns true, so callers must look at result.ok themselves.
bool Read(CliContext& context, const std::string& path, ReadFile& file, int* exitCode) {
    const FileRead read = ReadRegularFile(path, kMacroFileLimit);
    if (!read) {
        *exitCode = context.Failure(read.error);
        return false;
    }
    file.result = ParseMacroLibrary(read.bytes, file.tree);
    if (!file.result.ok) {
        // Has to happen here, because the bytes are gone once this function returns and Stopped
        // gets only the ReadFile.
        file.foreignText = DescribeForeignText(read.bytes);
    }
    return true;
}

// Why the read of `path` did not finish: the form of the file when that is
// the likely cause (it is UTF-8, UTF-16BE, CR LF or empty), else the damage.
std::string Stopped(const std::string& path, const ReadFile& file) {
    // Call this only when result.ok is false: foreignText is empty after a complete read too, and
    // the message would then report damage.
    return path + ": " +
           (file.foreignText.empty()
                ? "the read stopped at a damaged record (records read before it: " +
                      std::to_string(file.result.recordsPlaced) + ")"
                : file.foreignText + "; macro files are UTF-16LE text with LF line ends");
}

int Dump(CliContext& context, const std::string& path) {
    ReadFile file;
    int exitCode = kExitOk;
    if (!Read(context, path, file, &exitCode)) {
        return exitCode;
    }
    const MacroLibraryTree& tree = file.tree;
    if (context.json) {
        JsonWriter json(context.out);
        json.BeginObject();
        // Lets a reader of the JSON alone tell a partial list from a whole one, without the exit
        // status.
        json.Key("complete").Value(file.result.ok);
        json.Key("nextMacroKeyIndex").Value(tree.NextMacroKeyIndex);
        json.Key("savedSelection");
        WriteLocationJson(json, file.result.savedSelection);
        json.Key("items").BeginArray();
        tree.ForEachUsedSlot([&](const MacroItem& item, const MacroItemLocation& location) {
            json.BeginObject();
            json.Key("location");
            WriteLocationJson(json, location);
            json.Key("name").Value(item.name);
            json.Key("isFolder").Value(item.isFolder);
            json.Key("folderOpen").Value(item.folderOpen);
            // item.macro may be dereferenced only after this test. The macro keys are left out for
            // other items, so a reader of the JSON must allow for their absence.
            if (item.HoldsMacro()) {
                const MacroKey& m = *item.macro;
                json.Key("macroKeyIndex").Value(m.macroKeyIndex);
                json.Key("loopType").Value(int{m.loopType});
                json.Key("loopCount").Value(int{m.loopCount});
                json.Key("actionCount").Value(m.actionCount);
                json.Key("commandActionCount").Value(int{m.commandActionCount});
                json.Key("actions").BeginArray();
                // The loop is bounded by UsedActionCount(), not by the stored actionCount, which
                // is printed above just as it stands.
                for (std::size_t i = 0; i < m.UsedActionCount(); ++i) {
                    json.Value(ActionText(m.actions[i]));
                }
                json.EndArray();
            }
            json.EndObject();
        });
        json.EndArray();
        json.EndObject();
        json.Finish();
    } else {
        auto& out = context.out;
        out << "file: " << path << "\n";
        out << "read: " << (file.result.ok ? "complete" : "stopped at a damaged record") << "\n";
        out << "next macro index: " << tree.NextMacroKeyIndex << "\n";
        out << "saved selection: " << Location(file.result.savedSelection) << "\n";
        tree.ForEachUsedSlot([&](const MacroItem& item, const MacroItemLocation& location) {
            // The name is text from the file, so it goes through TerminalText before it reaches a
            // terminal.
            out << Location(location) << " " << (item.isFolder ? "folder" : "macro") << " \""
                << TerminalText(item.name) << "\" open=" << item.folderOpen << "\n";
            // Leaves only the callback; the walk goes on with the next slot.
            if (!item.HoldsMacro()) {
                return;
            }
            const MacroKey& m = *item.macro;
            // A stream writes a char-sized integer as a character, so the counts are turned into
            // int first; the braces also reject a narrowing conversion.
            out << "  index " << m.macroKeyIndex << ", loop type " << int{m.loopType}
                << ", loop count " << int{m.loopCount} << ", actions " << m.actionCount
                << ", command actions " << int{m.commandActionCount} << "\n";
            for (std::size_t i = 0; i < m.UsedActionCount(); ++i) {
                out << "    " << ActionText(m.actions[i]) << "\n";
            }
        });
    }
    // What was read is shown; the status and one line on stderr say it is not all.
    return file.result.ok ? kExitOk : context.Failure(Stopped(path, file));
}

int Events(CliContext& context, const std::string& path, const std::string& indexText) {
    std::uint32_t index = 0;
    const auto [end, error] =
        std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
    // Both tests are needed: "12x" parses as 12 without an error but stops before the x, while
    // "-1", an empty text and 4294967296 set the error.
    if (error != std::errc() || end != indexText.data() + indexText.size()) {
        return context.UsageError("--index needs a macro index");
    }
    ReadFile file;
    int exitCode = kExitOk;
    if (!Read(context, path, file, &exitCode)) {
        return exitCode;
    }
    // The lookup the mouse's buttons use first; a macro stranded after a gap
    // is still found by its index.
    const MacroKey* macro = nullptr;
    const MacroItemLocation found = file.tree.FindMacroByKeyIndex(index);
    if (found.stage >= 0) {
        // The pointer borrows from file.tree, so file has to stay alive and unchanged until the
        // events are printed.
        macro = file.tree.ItemAt(found)->macro.get();
    } else if (index != 0) {
        // The callback cannot end the walk, so the !macro test keeps the first match when several
        // macros share an index. Index 0 never gets this second search.
        file.tree.ForEachUsedSlot([&](const MacroItem& item, const MacroItemLocation&) {
            if (!macro && item.HoldsMacro() && item.macro->macroKeyIndex == index) {
                macro = item.macro.get();
            }
        });
    }
    // A partial read is mentioned only when the macro is not found, since it may have stood after
    // the damage.
    if (!macro) {
        return context.Failure("no macro has index " + indexText +
                               (file.result.ok ? "" : " (" + Stopped(path, file) + ")"));
    }
    const auto events = BuildMacroEvents(*macro);
    if (context.json) {
        JsonWriter json(context.out);
        json.BeginObject();
        json.Key("macroKeyIndex").Value(index);
        json.Key("events").BeginArray();
        for (const MacroEvent& e : events) {
            // One event becomes one string: the bytes 4, 0 and 31 give "04 00 1F".
            json.Value(Hex2(e[0]) + " " + Hex2(e[1]) + " " + Hex2(e[2]));
        }
        json.EndArray();
        json.Key("commandActionCount").Value(int{macro->commandActionCount});
        json.EndObject();
        json.Finish();
    } else {
        for (const MacroEvent& e : events) {
            context.out << Hex2(e[0]) << " " << Hex2(e[1]) << " " << Hex2(e[2]) << "\n";
        }
        context.out << "command action count: " << int{macro->commandActionCount} << "\n";
    }
    return kExitOk;
}

// Equal texts match without touching the disk; equivalent() then catches other spellings and
// links, such as "a.mlf" and "./a.mlf". With ec it does not throw on a file system error, and an
// output that does not exist yet counts as different.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return a == b || std::filesystem::equivalent(a, b, ec);
}

// A file that did not read whole is written only when asked to, and never
// over itself: the records after the damage would be lost for good.
int Rewrite(CliContext& context, const std::string& in, const std::string& out, bool keepPartial) {
    ReadFile file;
    int exitCode = kExitOk;
    if (!Read(context, in, file, &exitCode)) {
        return exitCode;
    }
    // A complete read skips these checks, so IN and OUT may then be the same file: its bytes are
    // already in memory.
    if (!file.result.ok) {
        const std::string stopped = Stopped(in, file);
        // Tested before keepPartial, so that --keep-partial cannot override it.
        if (SameFile(in, out)) {
            return context.Failure(stopped + "; it is not replaced by what was read");
        }
        if (!keepPartial) {
            return context.Failure(stopped + "; nothing written (--keep-partial writes them)");
        }
    }
    const std::string bytes = SerializeMacroLibrary(file.tree, file.result.savedSelection);
    // Standard output carries the file's bytes alone; the "kept" line below would end up inside
    // the data.
    if (out == "-") {
        context.out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushed first so that a failed write shows in the stream state tested next.
        context.out.flush();
        return context.out ? kExitOk : context.Failure("cannot write to standard output");
    }
    std::string error;
    if (!WriteOutputFile(out, bytes, &error)) {
        return context.Failure(error);
    }
    context.out << "kept " << file.tree.UsedSlotCount() << " records"
                << (file.result.ok ? "" : " (the rest of the file was damaged)") << "\n";
    return kExitOk;
}

} // namespace

int RunMacroCommand(CliContext& context) {
    // A command given an option it has no use for fails with a usage error instead of ignoring it.
    const bool keepPartial = context.args.TakeFlag("--keep-partial");
    // Tells an --index without its value apart from no --index at all, which leaves index empty.
    bool missingIndex = false;
    const auto index = context.args.TakeValue("--index", &missingIndex);
    if (missingIndex) {
        return context.UsageError("--index needs a macro index");
    }
    const auto words = context.args.Positional();
    if (words.empty()) {
        return context.UsageError("macro needs dump, events or rewrite");
    }
    std::vector<std::string> checked;
    int exitCode = kExitOk;
    if (words[0] == "dump") {
        if (index) {
            return context.UsageError("--index belongs to macro events");
        }
        if (keepPartial) {
            return context.UsageError("--keep-partial belongs to macro rewrite");
        }
        // The count includes the command word, so 2 stands for "dump FILE" and checked[1] is the
        // path. When the count is wrong, exitCode holds the status to return.
        return context.ExpectWords(2, checked, &exitCode) ? Dump(context, checked[1]) : exitCode;
    }
    if (words[0] == "events") {
        if (!index) {
            return context.UsageError("macro events needs --index N");
        }
        if (keepPartial) {
            return context.UsageError("--keep-partial belongs to macro rewrite");
        }
        return context.ExpectWords(2, checked, &exitCode) ? Events(context, checked[1], *index)
                                                          : exitCode;
    }
    if (words[0] == "rewrite") {
        if (index) {
            return context.UsageError("--index belongs to macro events");
        }
        return context.ExpectWords(3, checked, &exitCode)
                   ? Rewrite(context, checked[1], checked[2], keepPartial)
                   : exitCode;
    }
    return context.UsageError("unknown macro command " + words[0]);
}

} // namespace gm::cli
