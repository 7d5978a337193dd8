/*
 * Turns zepchk's arguments into Options and then, with the job files loaded, into the CheckRequest
 * handed to the checker. ParseArguments sorts each argument into a flag, an option with a value
 * (checked by TakesValue and stored by Apply) or a job file. It then checks how the options
 * combine and how many files there are. BuildRequest then fills one CheckJobInfo per file through
 * Fill, where each override beats the file's job header. Put copies each text into a fixed
 * 128-byte field. BuildRequest checks the file counts again on its own.
 */
#include "CommandLine.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "Text.h"

namespace zep::host {
namespace {

// Job files allowed per request: one per lane for a lane request, up to three for --multi,
// matching CheckRequest::multi[3].
constexpr int kMaxLaneFiles = 2;
constexpr int kMaxMultiFiles = 3;

// The whole text must be a number. "12a" fails the end check, "" fails, and "+5" fails because
// from_chars takes no plus sign. "40000" is outside the int16_t range and fails too.
bool ParseInt16(std::string_view s, int16_t& out)
{
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return false;
    if (v < INT16_MIN || v > INT16_MAX) return false;
    out = static_cast<int16_t>(v);
    return true;
}

// "1,2,3" or with pair positions "1:2,3:0".
bool ParseModules(std::string_view s, std::vector<ModuleArg>& out, std::string& error)
{
    // Every piece between commas is an entry. "1," ends with an empty entry, and "" is one, so
    // both fail. In "1:2:3" the text after the first colon is "2:3", which does not parse. Without
    // a colon, pairPosition stays 0.
    out.clear();
    size_t pos = 0;
    while (true) {
        size_t comma = s.find(',', pos);
        std::string_view entry = s.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos);
        ModuleArg m;
        size_t colon = entry.find(':');
        bool ok = colon == std::string_view::npos
                      ? ParseInt16(entry, m.number)
                      : ParseInt16(entry.substr(0, colon), m.number) &&
                            ParseInt16(entry.substr(colon + 1), m.pairPosition);
        if (!ok) {
            error = "--modules: bad entry \"" + std::string(entry) +
                    "\" (expected NUMBER or NUMBER:PAIRPOSITION, numbers -32768 to 32767)";
            return false;
        }
        // The check comes before the push, so the list never holds more than CHECKJOB_MAX_MODULES
        // entries. The entry one past the limit is the error.
        if (out.size() == CHECKJOB_MAX_MODULES) {
            error = "--modules: more than " + std::to_string(CHECKJOB_MAX_MODULES) + " entries";
            return false;
        }
        out.push_back(m);
        if (comma == std::string_view::npos) return true;
        pos = comma + 1;
    }
}

bool ParseSide(std::string_view s, int16_t& out)
{
    // Accepts the digit or the name in any letter case. On failure out is left unchanged.
    if (s == "0" || EqualNoCase(s, "top")) out = 0;
    else if (s == "1" || EqualNoCase(s, "bottom")) out = 1;
    else return false;
    return true;
}

bool ParseSource(std::string_view s, int32_t& out)
{
    if (s == "1" || EqualNoCase(s, "host")) out = 1;
    else if (s == "2" || EqualNoCase(s, "server")) out = 2;
    else return false;
    return true;
}

// Every name here must also be handled in Apply. A listed name that Apply lacks would be accepted
// and then ignored.
const char* const kValueOptions[] = {"--modules", "--job-name", "--revision", "--side",  "--group",  "--model",
                                     "--line",    "--source",   "--checker",  "--libs",  "--install"};

bool TakesValue(std::string_view name)
{
    for (const char* o : kValueOptions)
        if (name == o) return true;
    return false;
}

bool Apply(std::string_view name, const std::string& value, Options& o, std::string& error)
{
    if (name == "--modules") {
        if (!ParseModules(value, o.modules, error)) return false;
        // --modules does not undo an earlier --multi. A later --multi still overrides the start
        // kind, and ParseArguments then rejects the pair in either order.
        o.start = o.start == StartKind::Multi ? StartKind::Multi : StartKind::ModuleList;
    } else if (name == "--job-name") o.jobName = value;
    else if (name == "--revision") o.revision = value;
    else if (name == "--group") o.group = value;
    else if (name == "--model") o.model = value;
    else if (name == "--line") o.line = value;
    else if (name == "--side") {
        int16_t side = 0;
        // The side is parsed into a local first, so o.side stays unset when the value is bad.
        if (!ParseSide(value, side)) {
            error = "--side: expected top, bottom, 0 or 1, not \"" + value + "\"";
            return false;
        }
        o.side = side;
    } else if (name == "--source") {
        if (!ParseSource(value, o.sourceKind)) {
            error = "--source: expected host, server, 1 or 2, not \"" + value + "\"";
            return false;
        }
    } else if (name == "--checker") o.checkerPath = value;
    else if (name == "--libs") o.libsDir = value;
    else if (name == "--install") o.installDir = value;
    return true;
}

// Copies text into a request field; false when it does not fit.
bool Put(char (&field)[128], const std::string& text, const std::string& what, std::string& error)
{
    // One byte must stay free for the terminating zero, so at most 127 characters fit: 127 passes
    // and 128 fails.
    if (text.size() >= sizeof field) {
        error = what + " is too long (" + std::to_string(text.size()) + " characters; at most " +
                std::to_string(sizeof field - 1) + ")";
        return false;
    }
    // Zeroing first leaves every byte after the text 0.
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text.data(), text.size());
    return true;
}

bool Fill(CheckJobInfo& j, const JobFile& f, const Options& o, std::string& error)
{
    // Resetting first stops any field from an earlier fill in this slot from surviving.
    j = CheckJobInfo{};
    const JobHeader& h = f.job;
    // The error names the source of a text, for example "a.json: job.name is too long", or the
    // option when one was given.
    const std::string in = f.fileName + ": job.";
    if (!Put(j.JobName, o.jobName.value_or(h.name), o.jobName ? "--job-name" : in + "name", error)) return false;
    if (!Put(j.Revision, o.revision.value_or(h.revision), o.revision ? "--revision" : in + "revision", error))
        return false;
    if (!Put(j.ModelName, o.model.value_or(h.model), o.model ? "--model" : in + "model", error)) return false;
    if (!Put(j.LineName, o.line.value_or(h.line), o.line ? "--line" : in + "line", error)) return false;
    if (!Put(j.GroupName, o.group.value_or(h.group), o.group ? "--group" : in + "group", error)) return false;
    // A given --group sets the flag from whether it is empty, so "--group=" gives 0. Without the
    // option, the header's flag is used.
    j.GroupFlag = o.group ? (o.group->empty() ? 0 : 1) : h.groupFlag;
    j.Side = o.side.value_or(h.side);
    // The source kind comes from the options alone, 1 unless --source says otherwise.
    j.SourceKind = o.sourceKind;
    return true;
}

}  // namespace

bool ParseArguments(int argc, const char* const argv[], Options& out, std::string& error)
{
    out = Options{};
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        // A null entry becomes an empty string and is then taken as a job file.
        const std::string arg = argv[i] ? argv[i] : "";
        // After "--", and for "-", an empty argument or anything not starting with '-', the
        // argument is a job file.
        if (!options || arg.empty() || arg[0] != '-' || arg == "-") {
            out.jobFiles.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options = false;
            continue;
        }
        // Help does not stop parsing, so an unknown option after it still fails.
        if (arg == "-h" || arg == "--help") {
            out.help = true;
            continue;
        }
        if (arg == "-q" || arg == "--quiet") out.quiet = true;
        else if (arg == "--keep") out.keep = true;
        else if (arg == "--client-lines") out.clientLines = true;
        else if (arg == "--multi") out.start = StartKind::Multi;
        else {
            // "--side=top" splits at '=', while "--side top" takes the next argument. "--quiet=1"
            // gives the name "--quiet=1" before '=' is split; its name part "--quiet" takes no
            // value, so it ends as an unknown option.
            size_t eq = arg.find('=');
            std::string name = arg.substr(0, eq);
            if (!TakesValue(name)) {
                error = "unknown option " + name;
                return false;
            }
            std::string value;
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
            } else if (i + 1 < argc && argv[i + 1]) {
                value = argv[++i];
            } else {
                error = name + " needs a value";
                return false;
            }
            if (!Apply(name, value, out, error)) return false;
        }
    }
    // With help, the checks below are skipped, so no job file is needed.
    if (out.help) return true;

    if (out.start == StartKind::Multi && !out.modules.empty()) {
        error = "--modules and --multi cannot be used together";
        return false;
    }
    const size_t max = out.start == StartKind::Multi ? kMaxMultiFiles : kMaxLaneFiles;
    if (out.jobFiles.empty()) {
        error = "no job file given";
        return false;
    }
    // For example, three files without --multi give "too many job files (3; at most 2, one per
    // lane; use --multi for three)".
    if (out.jobFiles.size() > max) {
        error = "too many job files (" + std::to_string(out.jobFiles.size()) + "; at most " + std::to_string(max) +
                (out.start == StartKind::Multi ? " with --multi)" : ", one per lane; use --multi for three)");
        return false;
    }
    return true;
}

bool BuildRequest(const Options& opt, const std::vector<JobFile>& files, CheckRequest& out, std::string& error)
{
    // Resetting zero-fills the lanes and entries that no file fills below.
    out = CheckRequest{};
    out.start = opt.start;
    if (opt.start == StartKind::Multi) {
        // The counts are checked again, since this function does not depend on ParseArguments
        // having run.
        if (files.size() > kMaxMultiFiles) {
            error = "too many job files for --multi";
            return false;
        }
        // File i fills multi[i], and the entries after the last file stay zeroed.
        for (size_t i = 0; i < files.size(); ++i)
            if (!Fill(out.multi[i], files[i], opt, error)) return false;
        out.multiCount = static_cast<int32_t>(files.size());
        return true;
    }
    if (files.size() > kMaxLaneFiles) {
        error = "too many job files: one per lane";
        return false;
    }
    // A lane without a file keeps its zeroed CheckJobInfo.
    for (size_t i = 0; i < files.size(); ++i)
        if (!Fill(out.ex.Jobs[i], files[i], opt, error)) return false;
    if (opt.start == StartKind::ModuleList) {
        // ModuleCount is the full list size. The loop is also capped at CHECKJOB_MAX_MODULES, the
        // limit ParseModules already keeps.
        out.ex.ModuleCount = static_cast<int16_t>(opt.modules.size());
        for (size_t i = 0; i < opt.modules.size() && i < CHECKJOB_MAX_MODULES; ++i) {
            out.ex.Modules[i].ModuleNumber = opt.modules[i].number;
            out.ex.Modules[i].PairPosition = opt.modules[i].pairPosition;
        }
    }
    return true;
}

const char* UsageText()
{
    return R"(Usage: zepchk [options] JOB.json [JOB2.json]
       zepchk [options] --modules LIST JOB.json [JOB2.json]
       zepchk [options] --multi JOB1.json [JOB2.json [JOB3.json]]

Checks jobs with the job checker library ZEPChk0480 as a host would: sets up an
install tree, loads the checker, serves the job files through the host's record
functions and prints the report lines (errors, warnings, information and log
lines, one a line, exactly as the checker sends them) on standard output.
Progress, with the lane and module being checked, goes to standard error.
Ctrl-C asks the checker to stop (a second Ctrl-C ends zepchk at once).

Requests:
  JOB.json [JOB2.json]     JorvStart: one job per lane; a lane without a file
                           is left unused (source kind 0)
  --modules LIST           JorvStartEx with an explicit module list: numbers
                           separated by commas, each optionally with its pair
                           position code as NUMBER:CODE (default 0 = derive);
                           at most 32 entries, e.g. --modules 1,2,3 or 1:1,2:2
  --multi                  JorvmultiStart: one to three job files, entry i is
                           checked in job area i

Job descriptors (taken from each file's "job" object unless given here; an
option applies to every entry):
  --job-name NAME          job name
  --revision REV           revision
  --side top|bottom|0|1    side
  --group NAME             group name; a non-empty name makes it a job in a
                           group, an empty one a root job
  --model NAME             machine model name
  --line NAME              line name
  --source host|server|1|2 where the checker reads the jobs (default host: the
                           record functions of zepchk; server: the job server,
                           see below)

With several job files and source host, the record functions serve, for each
block asked for, the first file (in argument order) that holds a block of that
kind and name: the host functions carry no job identity.

Job-server mode (--source server): zepchk runs the stand-in user and job
server on a thread of its own at 127.0.0.1, on a free port, serving each job
file under the name, revision and group the request gives it (the options
above applied; no group unless the entry is a job in a group), and writes
Client\Ini\Knccfclt.ini afresh to name it. The checker starts ZepBase, which
logs on to that server and relays the checker's job-data requests to it; the
server stops after the run. Files that name the same job are served as one
job, each block from the first file that holds it, as in host mode.
ZEP_TIME_SCALE=N in the environment divides long time-outs and the OS layer's
tick, in the checker and in ZepBase, by N.

Set-up:
  --checker PATH           the checker library (default: ZEPChk0480.dll next
                           to zepchk); it is installed as ZEPChk0480.dll
  --libs DIR               folder of the stand-in libraries Kncmlapi.dll,
                           US.dll and Ospel043b.dll (default: next to zepchk);
                           a missing one is left out of the install tree
  --install DIR            set up the install tree in DIR and keep it: the
                           drive root, so C:\KeloMarvo is DIR/c/KeloMarvo;
                           ini files already there are kept as they are, the
                           libraries are copied afresh
  --keep                   keep the temporary install tree (its path goes to
                           standard error)
  --client-lines           job-server mode: the job-data client's failure
                           lines go to standard error instead of its log
                           Client/Data/KdmClient.log
  -q, --quiet              no progress lines on standard error
  -h, --help               this text

Install tree (ZEP_DRIVE_ROOT points at it, WINDIR is C:\Windows):
  c/Windows/kelonc.ini                 [SETUP] Install=C:\KeloMarvo
  c/KeloMarvo/module.ini               [Data Check] ZEP, ZEPBASE; [System] MLingualAPI
  c/KeloMarvo/Common/Bin/Kncmlapi.dll
  c/KeloMarvo/Client/DataChk/          ZEPChk0480.dll, US.dll, Ospel043b.dll
  c/KeloMarvo/Client/Bin/ZepBase      the base process (runs reading from the job server)
  c/KeloMarvo/Client/Ini/ZepBase.ini   [ZEPBASE] PortNumber0, PortNumber1 (two free ports; kept if present)
  c/KeloMarvo/Client/Ini/Knccfclt.ini  [KNCCFCLT] UserHostName=127.0.0.1, UserPortNumber
                                       (job-server mode; written afresh each run)
  c/KeloMarvo/Client/Data/             ZepBase.log (the base's console);
                                       KdmClient.log (job-server mode: the
                                       job-data client's failure lines, such
                                       as "Item Name don't exist.", in order)
Kncmlapi.ini beside Kncmlapi.dll ([Language] Answer, Path) and Ospel043b.ini
beside Ospel043b.dll ([Init] Answer) steer the stand-in libraries.

The job file format is described in examples/README.md.

Exit status:
  0  the check ran and found no errors (the start function answered 1)
  1  the check found errors (the start function answered 0); a module whose
     part of the report shows neither "OK" nor an error line had errors the
     report prints no line for: zepchk says so on standard error (with -q
     too) and names the checker's trace, which tells them
  2  bad arguments, or a job file that cannot be read or is malformed
  3  the install tree cannot be set up, the checker library cannot be loaded,
     lacks an export or does not initialise (no version line, e.g. --libs at a
     folder without Kncmlapi.dll), or its start ran no check
  4  the check is incomplete because its job source failed, which zepchk
     takes from these error lines of the report alone: the job source went
     away during the reads (the server or the base ended, a request went
     unanswered) or a read of the placement count failed (7100011B), the job
     server would not open the job (80002108), the base process was busy
     with another run (71000111), did not start or did not stop (71000112 to
     71000118). A job that lacks a block, section or item is no failure of
     its source: the run ends with 1 or 0 as its findings say, whatever the
     report says of the reads that found the lack ("... processing error")
  130  the run was cancelled with Ctrl-C
)";
}

}  // namespace zep::host
