// Holds the checker's code against its layer map, checker/Layers.cmake: every
// folder with sources is in the map, no folder grows past 40 source files, a
// file name stands once, includes point down, and no circle of includes runs
// across unit folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The checker root, fixed at build time; every folder in the map is relative to it.
const fs::path kRoot = ZEP_CHECKER_ROOT;

bool IsSource(const fs::path& p)
{
    const std::string ext = p.extension().string();
    return ext == ".h" || ext == ".cpp" || ext == ".inc";
}

// Gives one key for each spelling of a folder: "units/./io" and "units/io" both become "units/io".
// Source files sitting in the root itself get the folder ".".
std::string Normal(const fs::path& p) { return p.lexically_normal().generic_string(); }

// folderOf and includes are keyed by bare file name. An include written with a folder part, such
// as "sub/x.h", therefore matches no file and is never checked.
struct Checker {
    std::map<std::string, int> layerOf;          // folder (from the checker root) -> layer
    std::map<std::string, std::string> folderOf;  // file name -> folder
    std::map<std::string, std::vector<std::string>> includes;  // file name -> checker files it includes
    std::vector<std::string> faults;               // names that stand twice, map lines that do not parse
};

// The map: every "folder:layer" word of the set(ZEP_CHECKER_LAYERS ...) call.
std::map<std::string, int> ReadMap(std::vector<std::string>& faults)
{
    std::ifstream in(kRoot / "Layers.cmake");
    std::stringstream text;
    text << in.rdbuf();
    std::string all = text.str();
    std::map<std::string, int> map;
    const size_t open = all.find("set(ZEP_CHECKER_LAYERS");
    if (open == std::string::npos) {
        faults.push_back("Layers.cmake sets no ZEP_CHECKER_LAYERS");
        return map;
    }
    // Takes the text from after the call's name up to the first ')' after it, then reads it line
    // by line.
    std::istringstream body(all.substr(open + 23, all.find(')', open) - open - 23));
    std::string line;
    static const std::regex entry(R"(^\s*([A-Za-z0-9_./]+):([0-9]+)\s*$)");
    while (std::getline(body, line)) {
        // Everything after '#' is dropped and blank lines are skipped. Each other line must hold
        // exactly one folder:layer entry, so "units/io:3" maps units/io to layer 3.
        line = line.substr(0, line.find('#'));
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::smatch m;
        if (!std::regex_match(line, m, entry)) {
            faults.push_back("map line does not parse: " + line);
            continue;
        }
        const std::string folder = Normal(m[1].str());
        // A repeated folder is reported as a fault, and its later layer wins.
        if (map.count(folder)) faults.push_back("folder twice in the map: " + folder);
        map[folder] = std::stoi(m[2].str());
    }
    return map;
}

const Checker& Load()
{
    // Built on the first call and shared by every test, so the map and sources are read once per
    // run.
    static const Checker checker = [] {
        Checker c;
        c.layerOf = ReadMap(c.faults);
        static const std::regex include(R"(^\s*#\s*include\s+"([^"]+)\")");
        std::map<std::string, fs::path> pathOf;
        for (const auto& [folder, layer] : c.layerOf) {
            if (!fs::is_directory(kRoot / folder)) {
                c.faults.push_back("mapped folder does not exist: " + folder);
                continue;
            }
            for (const auto& e : fs::directory_iterator(kRoot / folder)) {
                if (!e.is_regular_file() || !IsSource(e.path())) continue;
                const std::string name = e.path().filename().string();
                // A name already seen is reported and keeps its first folder. Folders are visited
                // in std::map order, so the first folder is the alphabetically earlier one.
                if (c.folderOf.count(name)) {
                    c.faults.push_back(name + " stands in " + c.folderOf[name] + " and " + folder);
                    continue;
                }
                c.folderOf[name] = folder;
                pathOf[name] = e.path();
            }
        }
        for (const auto& [name, path] : pathOf) {
            std::ifstream in(path);
            std::string line;
            std::smatch m;
            // Only quoted includes of known checker file names are kept; system headers and other
            // files are left out.
            while (std::getline(in, line))
                if (std::regex_search(line, m, include) && pathOf.count(m[1].str()))
                    c.includes[name].push_back(m[1].str());
        }
        return c;
    }();
    return checker;
}

// "Link.cpp" gives "Link". A name with no dot is returned whole, because substr takes npos as "to
// the end".
std::string Stem(const std::string& name) { return name.substr(0, name.rfind('.')); }

bool IsUnitFolder(const std::string& folder) { return folder.rfind("units/", 0) == 0; }

TEST(LayerMap, ParsesAndNamesEachFileOnce)
{
    const Checker& c = Load();
    EXPECT_FALSE(c.layerOf.empty());
    for (const std::string& fault : c.faults) ADD_FAILURE() << fault;
}

TEST(LayerMap, EveryFolderWithSourcesIsMapped)
{
    const Checker& c = Load();
    // Walks every nested folder, so a subfolder holding sources needs its own map entry.
    for (const auto& e : fs::recursive_directory_iterator(kRoot)) {
        if (!e.is_regular_file() || !IsSource(e.path())) continue;
        const std::string folder = Normal(fs::relative(e.path().parent_path(), kRoot));
        EXPECT_TRUE(c.layerOf.count(folder)) << "checker/" << folder << " holds " << e.path().filename()
                                             << " and is not in checker/Layers.cmake";
    }
}

TEST(LayerMap, NoFolderHoldsMoreThan40Sources)
{
    for (const auto& [folder, layer] : Load().layerOf) {
        // Missing folders are already reported by Load.
        if (!fs::is_directory(kRoot / folder)) continue;
        int count = 0;
        for (const auto& e : fs::directory_iterator(kRoot / folder))
            if (e.is_regular_file() && IsSource(e.path())) ++count;
        EXPECT_LE(count, 40) << folder << " holds " << count << " source files: split it by concept";
    }
}

TEST(LayerMap, IncludesPointDown)
{
    const Checker& c = Load();
    for (const auto& [name, included] : c.includes) {
        const std::string& folder = c.folderOf.at(name);
        for (const std::string& other : included) {
            const std::string& to = c.folderOf.at(other);
            // An equal layer number passes, so files in one layer may include each other.
            EXPECT_LE(c.layerOf.at(to), c.layerOf.at(folder))
                << folder << "/" << name << " includes " << to << "/" << other << ", a higher layer";
        }
    }
}

// A file and the header of its name in its folder are one node; a circle of
// such nodes that touches two unit folders fails.
TEST(LayerMap, NoIncludeCircleAcrossUnitFolders)
{
    const Checker& c = Load();
    // "units/a/Link.cpp" and "units/a/Link.h" share the node "units/a/Link". Includes between them
    // are dropped so they form no self-edge.
    auto node = [&](const std::string& name) { return c.folderOf.at(name) + "/" + Stem(name); };
    std::map<std::string, std::set<std::string>> edges;
    for (const auto& [name, included] : c.includes) {
        if (!IsUnitFolder(c.folderOf.at(name))) continue;
        for (const std::string& other : included)
            if (IsUnitFolder(c.folderOf.at(other)) && node(other) != node(name)) edges[node(name)].insert(node(other));
    }
    // Tarjan's strongly connected components.
    std::map<std::string, int> index, low;
    std::set<std::string> onStack;
    std::vector<std::string> stack;
    int next = 0;
    // In Tarjan's algorithm, low[v] is the smallest index reachable from v through the stack. When
    // low equals index, v is a component's root, and the stack down to v holds that component. A
    // component whose nodes share one folder is allowed.
    std::function<void(const std::string&)> visit = [&](const std::string& v) {
        index[v] = low[v] = next++;
        stack.push_back(v);
        onStack.insert(v);
        for (const std::string& w : edges[v]) {
            if (!index.count(w)) {
                visit(w);
                low[v] = std::min(low[v], low[w]);
            } else if (onStack.count(w)) {
                low[v] = std::min(low[v], index[w]);
            }
        }
        if (low[v] != index[v]) return;
        std::vector<std::string> component;
        std::set<std::string> folders;
        std::string w;
        do {
            w = stack.back();
            stack.pop_back();
            onStack.erase(w);
            component.push_back(w);
            // The folder is the node with its stem cut off at the last '/'.
            folders.insert(w.substr(0, w.rfind('/')));
        } while (w != v);
        if (folders.size() > 1) {
            std::string names;
            for (const std::string& n : component) names += "\n  " + n;
            ADD_FAILURE() << "an include circle across unit folders:" << names;
        }
    };
    std::vector<std::string> nodes;
    // edges[v] inside visit inserts empty sets for nodes that are only include targets, so the
    // starting nodes are copied out first.
    for (const auto& [from, to] : edges) nodes.push_back(from);
    for (const std::string& v : nodes)
        if (!index.count(v)) visit(v);
}

}  // namespace
