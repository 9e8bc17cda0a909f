// Turns the "Use" blocks of a header into a source file that compiles them, so that a header
// cannot show code that no longer compiles (see tests/CMakeLists.txt and given.txt).
//
//   extract_use_block <source dir> <given.txt> <header> <out.cpp>
//       writes the example of <header> (a path under <source dir>) to <out.cpp>;
//   extract_use_block --check <source dir> <given.txt> <folder>...
//       lists each header under the folders whose top comment has a Use block but that
//       given.txt does not name, and fails when there is one.
//
// A Use block is the code of the header's first comment after a line "// Use...:": either the
// rest of that line and the lines below it indented further, or, when the line ends at the
// colon, the lines below it indented by at least three spaces; blank comment lines between
// such lines belong to the block. Code left out is written as a
// comment (/* ... */) so that the rest compiles. given.txt names, for each header, what the
// example is given (the parameters of the function it is compiled in) and any other headers it
// needs: "header | parameters | includes".

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Given {
    std::string parameters;
    std::vector<std::string> includes;
};

std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return "";
    const size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

std::vector<std::string> Lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Returns the header's given entries, by header path; exits on a malformed line.
std::map<std::string, Given> ReadGiven(const fs::path& file) {
    std::map<std::string, Given> given;
    int number = 0;
    for (const std::string& raw : Lines(file)) {
        ++number;
        const std::string line = Trim(raw);
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> parts;
        std::stringstream fields(line);
        for (std::string part; std::getline(fields, part, '|');) parts.push_back(Trim(part));
        if (parts.empty() || parts.size() > 3) {
            std::cerr << file.string() << ":" << number << ": expected 'header | parameters | "
                      << "includes'\n";
            std::exit(2);
        }
        Given g;
        if (parts.size() > 1) g.parameters = parts[1];
        if (parts.size() > 2) {
            std::stringstream names(parts[2]);
            for (std::string name; names >> name;) g.includes.push_back(name);
        }
        given[parts[0]] = g;
    }
    return given;
}

struct CodeLine {
    int number;  // in the header, from 1
    std::string text;
};

// A comment line with nothing on it.
bool Blank(const std::string& line) {
    return line.rfind("//", 0) == 0 && line.find_first_not_of(' ', 2) == std::string::npos;
}

// A comment line indented at least `indent` (counting the "//").
bool Code(const std::string& line, size_t indent) {
    return line.rfind("//", 0) == 0 && line.size() > indent &&
           line.find_first_not_of(' ', 2) >= indent;
}

// The code of every Use block in the header's first comment, in order.
std::vector<CodeLine> UseCode(const std::vector<std::string>& lines) {
    std::vector<CodeLine> code;
    size_t i = 0;
    while (i < lines.size() && lines[i].rfind("//", 0) != 0) ++i;  // the first comment
    for (; i < lines.size() && lines[i].rfind("//", 0) == 0; ++i) {
        if (lines[i].rfind("// Use", 0) != 0) continue;
        // "Use", an optional "(...)" that may go on over the next lines, then ':'.
        size_t at = 6;
        if (lines[i].find_first_not_of(' ', at) != std::string::npos &&
            lines[i][lines[i].find_first_not_of(' ', at)] == '(') {
            int depth = 0;
            for (;;) {
                const std::string& l = lines[i];
                for (; at < l.size(); ++at) {
                    if (l[at] == '(') ++depth;
                    if (l[at] == ')' && --depth == 0) break;
                }
                if (at < l.size() || i + 1 >= lines.size()) break;
                ++i;
                at = 2;
            }
            ++at;
        }
        const std::string& line = lines[i];
        const size_t colon = line.find_first_not_of(' ', at);
        if (colon == std::string::npos || line[colon] != ':') continue;
        const std::string after = line.substr(colon + 1);
        size_t indent = 5;  // "//" and three spaces: code below a bare "Use:" line
        if (!Trim(after).empty()) {
            code.push_back({static_cast<int>(i + 1), Trim(after)});
            indent = colon + 2;  // continuation lines are indented up to the code
        }
        for (size_t j = i + 1; j < lines.size(); ++j) {
            if (Blank(lines[j])) {
                // A blank comment line inside a block, when the code goes on below it.
                size_t k = j;
                while (k < lines.size() && Blank(lines[k])) ++k;
                if (k == lines.size() || !Code(lines[k], indent)) break;
                continue;
            }
            if (!Code(lines[j], indent)) break;
            code.push_back({static_cast<int>(j + 1), lines[j].substr(indent)});
            i = j;
        }
    }
    return code;
}

std::string Identifier(const std::string& path) {
    std::string id;
    for (char c : path) id += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return id;
}

int Extract(const fs::path& source, const fs::path& givenFile, const std::string& header,
            const fs::path& out) {
    const std::map<std::string, Given> given = ReadGiven(givenFile);
    const auto entry = given.find(header);
    if (entry == given.end()) {
        std::cerr << givenFile.string() << ": no line for " << header << "\n";
        return 2;
    }
    if (entry->second.parameters.rfind("(not compiled", 0) == 0) {
        std::cerr << givenFile.string() << ": " << header << " is not compiled in this build\n";
        return 2;
    }
    const std::vector<CodeLine> code = UseCode(Lines(source / header));
    if (code.empty()) {
        std::cerr << header << ": no Use block with code\n";
        return 2;
    }
    std::ostringstream text;
    text << "// Made at build time from the Use block of " << header
         << ": edit the header, not this file.\n";
    text << "#include \"" << header << "\"\n";
    for (const std::string& inc : entry->second.includes)
        text << "#include " << (inc[0] == '<' ? inc : "\"" + inc + "\"") << "\n";
    text << "\nnamespace skewer::app {}\nnamespace skewer::content {}\n";
    text << "namespace skewer::use_blocks::" << Identifier(header) << " {\n";
    text << "using namespace ::skewer;\nusing namespace ::skewer::app;\n"
         << "using namespace ::skewer::content;\n\n";
    // An int, so that a block may return a status as a main function does.
    text << "[[maybe_unused]] int Example(" << entry->second.parameters << ") {\n";
    int expected = -1;
    for (const CodeLine& line : code) {
        if (line.number != expected)
            text << "#line " << line.number << " \"" << (source / header).string() << "\"\n";
        text << line.text << "\n";
        expected = line.number + 1;
    }
    text << "return 0;\n}\n\n}  // namespace\n";
    // Written only when it changed, so that an unchanged example is not compiled again.
    std::ifstream old(out);
    std::stringstream before;
    before << old.rdbuf();
    if (old && before.str() == text.str()) return 0;
    old.close();
    fs::create_directories(out.parent_path());
    std::ofstream write(out);
    write << text.str();
    return write ? 0 : 2;
}

int Check(const fs::path& source, const fs::path& givenFile, const std::vector<std::string>& dirs) {
    const std::map<std::string, Given> given = ReadGiven(givenFile);
    int missing = 0;
    for (const std::string& dir : dirs) {
        for (const auto& e : fs::recursive_directory_iterator(source / dir)) {
            if (e.path().extension() != ".h") continue;
            const std::string header = fs::relative(e.path(), source).generic_string();
            if (UseCode(Lines(e.path())).empty() || given.count(header)) continue;
            std::cout << header << ": its Use block is not compiled; add a line for it to "
                      << givenFile.string() << "\n";
            ++missing;
        }
    }
    for (const auto& [header, g] : given) {
        if (fs::exists(source / header)) continue;
        std::cout << givenFile.string() << ": names " << header << ", which does not exist\n";
        ++missing;
    }
    return missing == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 3 && args[0] == "--check")
        return Check(args[1], args[2], {args.begin() + 3, args.end()});
    if (args.size() == 4) return Extract(args[0], args[1], args[2], args[3]);
    std::cerr << "usage: extract_use_block <source dir> <given.txt> <header> <out.cpp>\n"
                 "       extract_use_block --check <source dir> <given.txt> <folder>...\n";
    return 2;
}
