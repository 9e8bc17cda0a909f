/*
 * Extracts quoted includes from source text, parses the library table, and reports each include
 * that points up the layers or outside a library's dependencies. ReadSources walks the disk and
 * passes each file's text to LayeredIncludes, while ParseLibraries turns the table into Library
 * records. LayerFaults then joins the two results in memory, without touching the disk. Nothing is
 * kept between calls, so the checker can run on made-up trees as well as on real ones.
 */
#include "tests/layers/layer_rules.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace skewer::layers {
namespace fs = std::filesystem;

namespace {

// Stripping '\r' lets a table with CRLF line ends parse like one with LF, since std::getline
// removes only the '\n'.
std::string Trim(std::string_view s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string_view::npos) return "";
    const size_t b = s.find_last_not_of(" \t\r");
    return std::string(s.substr(a, b - a + 1));
}

// Runs of whitespace count as one separator, so a blank field gives an empty vector. That is how a
// library without dependencies ends up with empty deps.
std::vector<std::string> Words(std::string_view s) {
    std::vector<std::string> words;
    std::istringstream in{std::string(s)};
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Without a slash, find gives npos and substr returns the whole string, so "stb_image.h" comes
// back as its own top folder.
std::string TopFolder(const std::string& path) {
    return path.substr(0, path.find('/'));
}

// Returns the full folder, not just the top one, because libraries claim exact folders:
// "platform/physics/bullet/backend.h" gives "platform/physics/bullet".
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

// The layer of a top folder: a file may include headers of its own layer or of lower ones.
int Layer(const std::string& top) {
    if (top == "app") return 4;
    if (top == "content") return 3;
    if (top == "helpers") return 1;
    if (top == "platform") return 0;
    // All game folders share one number, so the layer test lets them include each other and the
    // library table decides between them.
    return 2;  // the game folders
}

}  // namespace

std::vector<Include> LayeredIncludes(std::string_view text) {
    std::vector<Include> includes;
    std::istringstream in{std::string(text)};
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        std::string_view rest = line;
        const size_t hash = rest.find_first_not_of(" \t");
        // The first visible character must be '#', which also drops includes commented out with
        // "//".
        if (hash == std::string_view::npos || rest[hash] != '#') continue;
        rest.remove_prefix(hash + 1);
        // When only blanks remain, find_first_not_of gives npos. Taking the minimum with size()
        // keeps remove_prefix within the view, where a larger count would be undefined behaviour.
        rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
        if (!rest.starts_with("include")) continue;
        rest.remove_prefix(7);
        rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
        if (rest.empty() || rest[0] != '"') continue;
        // The search starts at 1 to pass the opening quote. For "a/b.h" in quotes the closing
        // quote is at 6, so the path is the 5 characters from index 1.
        const size_t end = rest.find('"', 1);
        if (end == std::string_view::npos) continue;
        const std::string path(rest.substr(1, end - 1));
        const std::string top = TopFolder(path);
        // The slash test is needed besides the folder list: TopFolder turns a bare "combat" into
        // "combat", which would otherwise match.
        if (path.find('/') == std::string::npos ||
            std::find(kLayeredFolders.begin(), kLayeredFolders.end(), top) == kLayeredFolders.end())
            continue;
        includes.push_back({number, path});
    }
    return includes;
}

std::vector<SourceFile> ReadSources(const fs::path& root, const std::vector<std::string>& folders) {
    std::vector<SourceFile> files;
    for (const std::string& folder : folders) {
        // This iterator throws when the folder does not exist, so a missing layered folder stops
        // the scan instead of being skipped.
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const fs::path& p = entry.path();
            if (!entry.is_regular_file() || (p.extension() != ".h" && p.extension() != ".cpp"))
                continue;
            std::ifstream in(p);
            std::stringstream text;
            text << in.rdbuf();
            // generic_string uses '/' on every platform, the separator that TopFolder and FolderOf
            // split on.
            files.push_back({fs::relative(p, root).generic_string(), LayeredIncludes(text.str())});
        }
    }
    // Directory iteration has no specified order, so sorting keeps the fault list the same from
    // run to run.
    std::sort(files.begin(), files.end(),
              [](const SourceFile& a, const SourceFile& b) { return a.path < b.path; });
    return files;
}

std::optional<std::vector<Library>> ParseLibraries(std::string_view text, std::string& error) {
    std::vector<Library> libraries;
    std::istringstream in{std::string(text)};
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Blank lines are counted too, so the number in an error matches the line in the table
        // file.
        ++number;
        if (Trim(line).empty()) continue;
        std::vector<std::string> parts;  // an empty last field (no dependencies) counts
        for (size_t at = 0;;) {
            const size_t bar = line.find('|', at);
            // For the last field bar is npos, and substr cuts the oversized count to the rest of
            // the line. After a trailing '|', at equals the line's size, which substr accepts and
            // turns into the empty last field.
            parts.push_back(Trim(std::string_view(line).substr(at, bar - at)));
            if (bar == std::string::npos) break;
            at = bar + 1;
        }
        if (parts.size() != 3 || parts[0].empty() || parts[1].empty()) {
            error = "line " + std::to_string(number) +
                    ": expected 'name | folders | dependencies', got '" + line + "'";
            return std::nullopt;
        }
        libraries.push_back({parts[0], Words(parts[1]), Words(parts[2])});
    }
    // An empty table is an error, because with no libraries the dependency check would pass
    // everything.
    if (libraries.empty()) {
        error = "no library in the table";
        return std::nullopt;
    }
    return libraries;
}

std::vector<std::string> LayerFaults(const std::vector<SourceFile>& files,
                                     const std::vector<Library>& libraries) {
    // Which library holds each folder, and what each library reaches through its dependencies.
    std::map<std::string, const Library*> owner;
    std::map<std::string, const Library*> byName;
    for (const Library& l : libraries) {
        byName[l.name] = &l;
        // The maps point into `libraries`, which must stay unchanged while they are used. If two
        // libraries list the same folder, the later one owns it.
        for (const std::string& f : l.folders) owner[f] = &l;
    }
    std::map<std::string, std::set<std::string>> reaches;
    for (const Library& l : libraries) {
        std::set<std::string>& seen = reaches[l.name];
        std::vector<const Library*> todo = {&l};
        while (!todo.empty()) {
            const Library* at = todo.back();
            todo.pop_back();
            // A library already seen is not expanded again, so dependency cycles end. The start is
            // inserted too, so each library reaches itself.
            if (!seen.insert(at->name).second) continue;
            // Names missing from the table, such as glm::glm, are external targets with no folders
            // here and are passed over.
            for (const std::string& d : at->deps)
                if (auto it = byName.find(d); it != byName.end()) todo.push_back(it->second);
        }
    }

    std::vector<std::string> faults;
    for (const SourceFile& file : files) {
        const std::string top = TopFolder(file.path);
        const auto from = owner.find(FolderOf(file.path));
        for (const Include& inc : file.includes) {
            const std::string where =
                file.path + ":" + std::to_string(inc.line) + ": includes " + inc.path + ": ";
            const std::string incTop = TopFolder(inc.path);
            // Tested before the layer order so that platform gets its own message. The continue
            // here and below keeps each include to one fault at most.
            if (top == "platform" && incTop != "platform") {
                faults.push_back(where + "platform never includes a game header");
                continue;
            }
            if (Layer(incTop) > Layer(top)) {
                faults.push_back(where + top + " sits below " + incTop +
                                 ": the layers run app -> content -> the game folders -> "
                                 "helpers -> platform, and a file includes only headers of its "
                                 "own layer or of those below it");
                continue;
            }
            const auto to = owner.find(FolderOf(inc.path));
            // A folder without an owner cannot be judged by the table, and files of one library
            // may include each other freely.
            if (from == owner.end() || to == owner.end() || from->second == to->second) continue;
            if (!reaches[from->second->name].count(to->second->name))
                faults.push_back(where + from->second->name + " (" + FolderOf(file.path) +
                                 ") does not depend on " + to->second->name + " (" +
                                 FolderOf(inc.path) + ") in CMakeLists.txt");
        }
    }
    return faults;
}

}  // namespace skewer::layers
