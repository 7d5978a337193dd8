// The install tree a checker run needs, set up in a folder that stands for
// the drive root: "C:\KeloMarvo" is <root>/c/KeloMarvo.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "zep/LoopbackPort.h"

namespace zep::host {

// The folder of the running program (the checker and the stand-ins are built
// beside zepchk); "." when it cannot be found.
std::string ProgramFolder();

class InstallTree {
public:
    InstallTree() = default;
    InstallTree(const InstallTree&) = delete;
    InstallTree& operator=(const InstallTree&) = delete;
    // Removes a temporary tree unless Keep was called.
    ~InstallTree();

    // Sets up the tree in root, or in a new temporary folder when root is
    // empty: kelonc.ini, module.ini (both only when missing), the checker
    // library and the stand-ins found in libsDir (copied afresh), and the
    // client folders. Points ZEP_DRIVE_ROOT and WINDIR at it. Stand-ins missing
    // from libsDir are listed in missing. False with a message on failure.
    bool Create(const std::string& root, const std::string& checker, const std::string& libsDir,
                std::vector<std::string>& missing, std::string& error);

    // Writes Client\Ini\Knccfclt.ini afresh: the base's user server is
    // 127.0.0.1 at port. False with a message on failure.
    bool WriteUserServer(uint16_t port, std::string& error);

    const std::string& Root() const { return root_; }
    // The installed checker library (a file-system path).
    std::string CheckerPath() const;
    bool Temporary() const { return temporary_; }
    void Keep() { keep_ = true; }
    // Removes a temporary tree now (unless kept).
    void Remove();

private:
    std::string root_;
    bool temporary_ = false;
    bool keep_ = false;
    // The base's link ports, held while the tree is in use.
    zep::LoopbackPortHold linkPorts_[2];
};

}  // namespace zep::host
