/*
 * Keeps an in-memory index of picture files and answers keyword searches and id lookups from it.
 * Each picture is stored under an id and then given names, which are cut into lower-case words; a
 * query is cut the same way, so both sides compare alike. images_ holds the pictures and byId_
 * their positions in it, without a lock: search, find and size wait for a background build
 * instead, so adds must be finished before readers start. Results point into images_, and a later
 * add can leave them dangling.
 */
#include "server/cloud/image_library.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

#include "server/cloud/cloud_log.h"
#include "server/cloud/country_lookup.h"

namespace pitchflick::cloud {
namespace fs = std::filesystem;
namespace {

// Accepts the same extensions that contentType maps; one added here alone would get
// application/octet-stream there. The lambda takes an unsigned char because tolower is undefined
// for negative char values.
bool isPicture(const fs::path& p) {
    auto ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".gif" || ext == ".webp";
}

// Fields of one line of the catalogue tables (commas, optional double quotes).
std::vector<std::string> csvFields(const std::string& line) {
    // One field is open from the start, so an empty line gives one empty field and a,,b gives
    // three. Inside quotes a comma is text and a doubled quote stands for one: "Foo, ""Bar""",x
    // gives Foo, "Bar" and x. A carriage return outside quotes is dropped, which keeps CRLF files
    // from ending their last column with one.
    std::vector<std::string> out(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                out.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                out.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            out.emplace_back();
        } else if (c != '\r') {
            out.back() += c;
        }
    }
    return out;
}

// Rows of a table as maps from column name to value.
std::vector<std::map<std::string, std::string>> readTable(const fs::path& file) {
    std::vector<std::map<std::string, std::string>> rows;
    std::ifstream in(file);
    if (!in) return rows;
    std::string line;
    if (!std::getline(in, line)) return rows;
    // A UTF-8 byte order mark left in place would become part of the first column's name, and
    // lookups of that column would miss.
    if (line.rfind("\xEF\xBB\xBF", 0) == 0) line = line.substr(3);
    auto header = csvFields(line);
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        auto fields = csvFields(line);
        std::map<std::string, std::string> row;
        // Surplus fields are dropped and a short row simply lacks its last columns; callers read
        // with operator[], which turns a missing column into an empty string.
        for (std::size_t i = 0; i < header.size() && i < fields.size(); ++i) row[header[i]] = fields[i];
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string join(const std::vector<std::string>& words) {
    std::string out;
    for (const auto& w : words) out += (out.empty() ? "" : " ") + w;
    return out;
}

}  // namespace

// Cuts text at every ASCII character that is not a letter or digit: "St. Pauli-2" gives st, pauli
// and 2. Punctuation alone gives no words at all.
std::vector<std::string> ImageLibrary::words(const std::string& text) {
    std::vector<std::string> out;
    std::string current;
    for (unsigned char c : text) {
        // ASCII letters and digits form words; bytes of other scripts stay inside words whole.
        if (std::isalnum(c) || c >= 0x80) {
            current += static_cast<char>(std::tolower(c));
        } else if (!current.empty()) {
            out.push_back(std::move(current));
            // A moved-from string has unspecified contents, so it must be cleared before the next
            // word is collected.
            current.clear();
        }
    }
    if (!current.empty()) out.push_back(std::move(current));
    return out;
}

std::string ImageLibrary::contentType(const fs::path& file) {
    auto ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == ".png") return "image/png";
    if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
    if (ext == ".gif") return "image/gif";
    if (ext == ".webp") return "image/webp";
    return "application/octet-stream";
}

// The first file added under an id wins; a second add returns the existing entry and ignores its
// file. The reference points into a vector, so use it before the next add, which may move the
// elements.
LibraryImage& ImageLibrary::add(const std::string& id, const fs::path& file) {
    if (auto it = byId_.find(id); it != byId_.end()) return images_[it->second];
    byId_[id] = images_.size();
    images_.push_back({id, file, {}, {}});
    return images_.back();
}

// Feeds both match lists: single words go to keywords, the whole normalised phrase to names, each
// without duplicates. A name with no words in it changes nothing.
void ImageLibrary::addName(LibraryImage& image, const std::string& name) {
    auto w = words(name);
    if (w.empty()) return;
    for (auto& word : w)
        if (std::find(image.keywords.begin(), image.keywords.end(), word) == image.keywords.end())
            image.keywords.push_back(word);
    auto phrase = join(w);
    if (std::find(image.names.begin(), image.names.end(), phrase) == image.names.end()) image.names.push_back(phrase);
}

void ImageLibrary::addGameAssets(const fs::path& assets) {
    std::error_code ec;
    // Flags by ISO code, named by the GeoIP country names.
    std::map<std::string, std::string> countryNames;
    for (const auto& [code, name] : knownCountryNames()) {
        std::string lower = code;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        // Keys are lower case to match file stems such as "es", which are looked up as they stand.
        countryNames[lower] = name;
    }
    auto folder = [&](const char* sub, const char* prefix, const char* kind) {
        std::vector<fs::path> files;
        for (auto it = fs::directory_iterator(assets / sub, ec); !ec && it != fs::directory_iterator(); ++it)
            if (it->is_regular_file() && isPicture(it->path())) files.push_back(it->path());
        // Directory order is unspecified; sorting fixes the positions in images_, which decide
        // ties in search. A missing folder sets ec and leaves the list empty.
        std::sort(files.begin(), files.end());
        for (const auto& f : files) {
            auto stem = f.stem().string();
            auto& image = add(std::string(prefix) + "/" + f.filename().string(), f);
            addName(image, stem);
            addName(image, kind);
            if (std::string(prefix) == "flags") {
                if (auto it = countryNames.find(stem); it != countryNames.end()) addName(image, it->second);
                addName(image, stem + " flag");
            }
        }
    };
    folder("Flags", "flags", "flag");
    folder("Logos", "logos", "logo badge");
    folder("Icons", "icons", "icon");

    // Looks the id up instead of adding it, so a catalogue row without a picture file creates no
    // entry.
    auto nameOn = [&](const std::string& id, const std::string& name) {
        if (auto it = byId_.find(id); it != byId_.end() && !name.empty()) addName(images_[it->second], name);
    };
    for (auto& row : readTable(assets / "data" / "teams.csv")) {
        const auto& icon = row["teamIcon"];
        // National teams wear their country's flag ("nat_es" is Flags/es.png).
        if (icon.rfind("nat_", 0) == 0) {
            nameOn("flags/" + icon.substr(4) + ".png", row["name"]);
            nameOn("flags/" + icon.substr(4) + ".png", row["arabicName"]);
        }
        // Tried for national teams as well; when no logo has that id, nothing happens.
        nameOn("logos/" + icon + ".png", row["name"]);
        nameOn("logos/" + icon + ".png", row["arabicName"]);
    }
    for (auto& row : readTable(assets / "data" / "leagues.csv")) {
        for (const char* column : {"leagueName", "arabicName", "shortName"})
            nameOn("logos/" + row["leagueIcon"] + ".png", row[column]);
    }
    for (auto& row : readTable(assets / "data" / "cups.csv")) {
        for (const char* column :
             {"cupName", "arabicName", "spanishName", "frenchName", "portugueseName", "shortName"})
            nameOn("logos/" + row["iconName"] + ".png", row[column]);
    }
    log::info("image library indexed the game's pictures", {{"dir", assets.string()}, {"images", images_.size()}});
}

void ImageLibrary::addFolder(const fs::path& dir) {
    std::error_code ec;
    // The running number keeps ids apart when two folders hold the same relative path:
    // library0/a.png and library1/a.png.
    std::string prefix = "library" + std::to_string(folders_++);
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(dir, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file() && isPicture(it->path())) files.push_back(it->path());
    // An error ends the walk early, but the files found before it are still indexed.
    if (ec) log::warn("image library folder not fully readable", {{"dir", dir.string()}, {"error", ec.message()}});
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        auto relative = fs::relative(f, dir).generic_string();
        auto& image = add(prefix + "/" + relative, f);
        // Each folder level counts as a name of its own, so red/home.png is found by "red" and by
        // "home".
        for (const auto& part : fs::relative(f, dir).parent_path()) addName(image, part.string());
        addName(image, f.stem().string());
    }
    log::info("image library added a folder", {{"dir", dir.string()}, {"images", files.size()}});
}

void ImageLibrary::buildInBackground(std::function<void(ImageLibrary&)> build) {
    // An earlier build must finish first, or two threads would change images_ at once.
    waitBuilt();
    // built_ is the last member declared, so it is destroyed first and waits for the build while
    // the containers it fills still exist. The build itself must not call search, find or size:
    // they would wait for the build they run in. That is also why the log line below reads images_
    // directly.
    built_ = std::async(std::launch::async, [this, build = std::move(build)] {
                 try {
                     build(*this);
                 } catch (const std::exception& e) {
                     log::error("image library: indexing stopped", {{"error", e.what()}, {"images", images_.size()}});
                 }
             }).share();
}

// Scores every image per term: an exact keyword gives 2 plus the term's length, a keyword that
// merely starts with a term of three or more letters gives 1. With keywords es, flag and spain,
// the query "spain flag" matches 2 terms and scores 7 + 6 = 13, while "spa" matches 1 and scores
// 1.
std::vector<const LibraryImage*> ImageLibrary::search(const std::string& query, std::size_t limit) const {
    waitBuilt();
    auto terms = words(query);
    if (terms.empty()) return {};
    const auto phrase = join(terms);
    struct Hit {
        int matched, score;
        std::size_t index;
    };
    std::vector<Hit> hits;
    for (std::size_t i = 0; i < images_.size(); ++i) {
        const auto& image = images_[i];
        int matched = 0, score = 0;
        for (const auto& t : terms) {
            int best = 0;
            for (const auto& k : image.keywords) {
                // A longer word matched says more than a short one ("spain" over "co").
                if (k == t)
                    best = std::max(best, 2 + static_cast<int>(t.size()));
                else if (best == 0 && t.size() >= 3 && k.rfind(t, 0) == 0)
                    best = 1;
            }
            matched += best > 0;
            score += best;
        }
        if (matched == 0) continue;
        // The bonus needs the whole query to equal one stored name: "es flag" on an image with
        // that name scores 4 + 6 + 10 = 20.
        if (std::find(image.names.begin(), image.names.end(), phrase) != image.names.end()) score += 10;
        hits.push_back({matched, score, i});
    }
    // The number of terms matched outranks the score, so two weak matches beat one strong one. The
    // stable sort leaves full ties in the order the images were added.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        return a.matched != b.matched ? a.matched > b.matched : a.score > b.score;
    });
    std::vector<const LibraryImage*> out;
    for (const auto& h : hits) {
        if (out.size() >= limit) break;
        out.push_back(&images_[h.index]);
    }
    return out;
}

const LibraryImage* ImageLibrary::find(const std::string& id) const {
    waitBuilt();
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : &images_[it->second];
}

}  // namespace pitchflick::cloud
