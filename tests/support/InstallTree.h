// A temporary install tree: drive root, "C:\Windows\kelonc.ini", the install
// folder "C:\KeloMarvo" with module.ini and the client folders. Restores the
// environment when it goes.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace testhost {

class InstallTree {
public:
    InstallTree()
    {
        // mkdtemp replaces the six X's in place, so the template has to be a writable array rather
        // than a string literal.
        char tmpl[] = "/tmp/zeptestXXXXXX";
        root_ = mkdtemp(tmpl);
        // The old values are saved before setenv overwrites them, so the destructor can put each
        // one back, or unset it if it was not set before.
        Save("ZEP_DRIVE_ROOT", oldRoot_, hadRoot_);
        Save("WINDIR", oldWindir_, hadWindir_);
        setenv("ZEP_DRIVE_ROOT", root_.c_str(), 1);
        setenv("WINDIR", "C:\\Windows", 1);
        namespace fs = std::filesystem;
        fs::create_directories(Install() / "Client" / "Ini");
        fs::create_directories(Install() / "Client" / "Data");
        fs::create_directories(Install() / "Client" / "DataChk");
        fs::create_directories(Install() / "Common" / "Bin");
        // Drive C is laid out as the folder "c" under the root, so the "C:\KeloMarvo" named in
        // kelonc.ini is the folder Install() returns.
        fs::create_directories(root_ / "c" / "Windows");
        Write(root_ / "c" / "Windows" / "kelonc.ini", "[SETUP]\nInstall=C:\\KeloMarvo\n");
        // Its paths are relative to the install folder; the Data Check entry points into
        // Client\DataChk, the folder DataChk() returns.
        Write(Install() / "module.ini",
              "[Data Check]\nZEP=Client\\DataChk\\ZEPChk0480.dll\nZEPBASE=Client\\Bin\\ZepBase\n"
              "[System]\nMLingualAPI=Common\\Bin\\Kncmlapi.dll\n");
    }
    ~InstallTree()
    {
        Restore("ZEP_DRIVE_ROOT", oldRoot_, hadRoot_);
        Restore("WINDIR", oldWindir_, hadWindir_);
        // The error_code overload keeps a failed removal from throwing out of a destructor.
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    // Copying is deleted because two owners would each restore the environment and remove the same
    // folder when they go.
    InstallTree(const InstallTree&) = delete;
    InstallTree& operator=(const InstallTree&) = delete;

    std::filesystem::path Root() const { return root_; }
    std::filesystem::path Install() const { return root_ / "c" / "KeloMarvo"; }
    std::filesystem::path DataChk() const { return Install() / "Client" / "DataChk"; }
    std::filesystem::path ClientData() const { return Install() / "Client" / "Data"; }
    std::filesystem::path ClientIni() const { return Install() / "Client" / "Ini"; }

    static void Write(const std::filesystem::path& p, const std::string& text)
    {
        std::filesystem::create_directories(p.parent_path());
        // The temporary stream is flushed and closed at the end of the statement; binary mode
        // writes each "\n" unchanged.
        std::ofstream(p, std::ios::binary) << text;
    }
    // Copies a built library from the build's bin folder into the tree.
    void CopyLibrary(const std::string& bin, const std::string& name, const std::filesystem::path& to)
    {
        // overwrite_existing lets a test install the same library into one tree more than once.
        std::filesystem::copy_file(std::filesystem::path(bin) / name, to / name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // The stand-ins where the checker looks for them.
    void InstallSatellites(const std::string& bin)
    {
        CopyLibrary(bin, "Kncmlapi.dll", Install() / "Common" / "Bin");
        CopyLibrary(bin, "US.dll", DataChk());
        CopyLibrary(bin, "Ospel043b.dll", DataChk());
    }

private:
    static void Save(const char* name, std::string& value, bool& had)
    {
        const char* v = std::getenv(name);
        // had tells an unset variable apart from one set to an empty string, so Restore can choose
        // between setenv and unsetenv.
        had = v != nullptr;
        if (v) value = v;
    }
    static void Restore(const char* name, const std::string& value, bool had)
    {
        if (had) setenv(name, value.c_str(), 1);
        else unsetenv(name);
    }

    std::filesystem::path root_;
    std::string oldRoot_, oldWindir_;
    bool hadRoot_ = false, hadWindir_ = false;
};

}  // namespace testhost
