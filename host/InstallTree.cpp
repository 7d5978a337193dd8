#include "InstallTree.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace zep::host {
namespace fs = std::filesystem;
namespace {

const char* const kKelonc = "[SETUP]\nInstall=C:\\KeloMarvo\n";
const char* const kModule =
    "[Data Check]\n"
    "ZEP=Client\\DataChk\\ZEPChk0480.dll\n"
    "ZEPBASE=Client\\Bin\\ZepBase\n"
    "\n"
    "[System]\n"
    "MLingualAPI=Common\\Bin\\Kncmlapi.dll\n";

bool WriteIfMissing(const fs::path& file, const char* text, std::string& error)
{
    std::error_code ec;
    // An existing file is kept as it is, whatever it holds. An error from exists counts as absent,
    // so a write is tried.
    if (fs::exists(file, ec)) return true;
    std::ofstream out(file, std::ios::binary);
    out << text;
    out.close();
    // The check comes after close, so a failure while flushing on close is caught too.
    if (!out) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

// Copies through a temporary name, so that a library in use is replaced, not overwritten.
bool CopyFile(const fs::path& from, const fs::path& to, std::string& error)
{
    std::error_code ec;
    fs::path tmp = to;
    tmp += ".tmp";
    fs::copy_file(from, tmp, fs::copy_options::overwrite_existing, ec);
    // The rename is tried only after a good copy. Any failure removes the temporary file.
    if (!ec) fs::rename(tmp, to, ec);
    if (ec) {
        fs::remove(tmp, ec);
        error = "cannot copy " + from.string() + " to " + to.string() + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace

std::string ProgramFolder()
{
    char buf[4096];
    // readlink adds no terminating zero, so only the returned length is used.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string path(buf, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    // For example, "/opt/z/zepchk" gives "/opt/z", and a path with no slash gives ".".
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

InstallTree::~InstallTree() { Remove(); }

void InstallTree::Remove()
{
    // root_ is cleared afterwards, so a second call, such as the destructor's after an explicit
    // Remove, does nothing.
    if (!temporary_ || keep_ || root_.empty()) return;
    std::error_code ec;
    fs::remove_all(root_, ec);
    root_.clear();
    temporary_ = false;
}

std::string InstallTree::CheckerPath() const
{
    return (fs::path(root_) / "c/KeloMarvo/Client/DataChk/ZEPChk0480.dll").string();
}

bool InstallTree::WriteUserServer(uint16_t port, std::string& error)
{
    const fs::path file = fs::path(root_) / "c/KeloMarvo/Client/Ini/Knccfclt.ini";
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "[KNCCFCLT]\nUserHostName=127.0.0.1\nUserPortNumber=" << port << "\n";
    out.close();
    if (!out) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

bool InstallTree::Create(const std::string& root, const std::string& checker, const std::string& libsDir,
                         std::vector<std::string>& missing, std::string& error)
{
    missing.clear();
    std::error_code ec;
    if (root.empty()) {
        std::string tmpl = (fs::temp_directory_path(ec) / "zepchk-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in tmpl's own buffer, so tmpl then holds the path of the
        // folder it created.
        if (ec || !mkdtemp(tmpl.data())) {
            error = "cannot create a temporary folder";
            return false;
        }
        root_ = tmpl;
        temporary_ = true;
    } else {
        // A given root is made absolute and normalised, and trailing slashes are then dropped, so
        // "inst/" becomes the current folder plus "/inst". A root of "/" is kept.
        root_ = fs::absolute(root, ec).lexically_normal().string();
        if (ec) {
            error = "bad install folder " + root;
            return false;
        }
        while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
    }

    const fs::path r(root_);
    const fs::path install = r / "c/KeloMarvo";
    for (const fs::path& dir : {r / "c/Windows", install / "Common/Bin", install / "Client/DataChk",
                                install / "Client/Ini", install / "Client/Data"}) {
        fs::create_directories(dir, ec);
        if (ec) {
            error = "cannot create " + dir.string() + ": " + ec.message();
            return false;
        }
    }
    if (!WriteIfMissing(r / "c/Windows/kelonc.ini", kKelonc, error)) return false;
    if (!WriteIfMissing(install / "module.ini", kModule, error)) return false;

    if (!CopyFile(checker, CheckerPath(), error)) return false;
    const struct {
        const char* name;
        const char* folder;
    } satellites[] = {{"Kncmlapi.dll", "Common/Bin"}, {"US.dll", "Client/DataChk"}, {"Ospel043b.dll", "Client/DataChk"}};
    for (const auto& s : satellites) {
        const fs::path from = fs::path(libsDir) / s.name;
        if (!fs::is_regular_file(from, ec)) {
            missing.push_back(from.string());
            continue;
        }
        if (!CopyFile(from, install / s.folder / s.name, error)) return false;
    }
    // The base process for runs that read from the job server; without it
    // such a run fails at the base start.
    const fs::path zepBase = fs::path(libsDir) / "ZepBase";
    // ZepBase is optional. An error while creating Client/Bin is ignored here and then shows as a
    // failed copy.
    if (fs::is_regular_file(zepBase, ec)) {
        fs::create_directories(install / "Client/Bin", ec);
        if (!CopyFile(zepBase, install / "Client/Bin/ZepBase", error)) return false;
    }
    if (!fs::exists(install / "Client/Ini/ZepBase.ini", ec)) {
        // ZepBase.ini is written only when it is absent and both link ports are nonzero. Otherwise
        // no file is written.
        if (linkPorts_[0].Port() != 0 && linkPorts_[1].Port() != 0) {
            const std::string ini = "[ZEPBASE]\nPortNumber0=" + std::to_string(linkPorts_[0].Port()) +
                                    "\nPortNumber1=" + std::to_string(linkPorts_[1].Port()) + "\n";
            if (!WriteIfMissing(install / "Client/Ini/ZepBase.ini", ini.c_str(), error)) return false;
        }
    }

    // Both variables overwrite any value already in the environment.
    if (setenv("ZEP_DRIVE_ROOT", root_.c_str(), 1) != 0 || setenv("WINDIR", "C:\\Windows", 1) != 0) {
        error = "cannot set the environment";
        return false;
    }
    return true;
}

}  // namespace zep::host
