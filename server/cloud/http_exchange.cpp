#include "server/cloud/http_exchange.h"

#include <algorithm>
#include <cctype>

namespace pitchflick::cloud {

bool CaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) < std::tolower(y);
    });
}

std::string HttpRequest::get_header_value(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}

std::string HttpRequest::get_param_value(const std::string& name) const {
    auto it = params.find(name);
    return it == params.end() ? std::string() : it->second;
}

void HttpResponse::set_header(const std::string& name, const std::string& value) {
    headers.erase(name);
    headers.emplace(name, value);
}

void HttpResponse::set_content(std::string content, const std::string& contentType) {
    body = std::move(content);
    set_header("Content-Type", contentType);
}

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A stray '%' is kept as it stands, as browsers and the previous transport did.
std::string decode(const std::string& text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%' && i + 2 < text.size()) {
            int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += plusIsSpace && c == '+' ? ' ' : c;
    }
    return out;
}

}  // namespace

bool parseTarget(const std::string& target, std::string& path, std::multimap<std::string, std::string>& params) {
    if (target.empty() || target[0] != '/') return false;
    auto question = target.find('?');
    path = decode(target.substr(0, question), false);
    if (path.find('\0') != std::string::npos) return false;
    params.clear();
    if (question == std::string::npos) return true;
    std::size_t start = question + 1;
    while (start <= target.size()) {
        auto amp = target.find('&', start);
        if (amp == std::string::npos) amp = target.size();
        std::string pair = target.substr(start, amp - start);
        if (!pair.empty()) {
            auto eq = pair.find('=');
            params.emplace(decode(pair.substr(0, eq), true),
                           eq == std::string::npos ? std::string() : decode(pair.substr(eq + 1), true));
        }
        start = amp + 1;
    }
    return true;
}

}  // namespace pitchflick::cloud
