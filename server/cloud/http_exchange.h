#pragma once
// One request and its answer as the routes see them, whatever carried them. The members keep the
// names the route table has always used.
#include <cstddef>
#include <map>
#include <regex>
#include <string>

namespace pitchflick::cloud {

struct CaseInsensitiveLess {
    bool operator()(const std::string& a, const std::string& b) const;
};
using HttpHeaders = std::multimap<std::string, std::string, CaseInsensitiveLess>;

struct HttpRequest {
    std::string method;
    std::string target;  // as sent: path and query
    std::string path;    // percent-decoded, without the query
    HttpHeaders headers;
    std::multimap<std::string, std::string> params;  // the query, decoded
    std::string body;
    std::string remote_addr;  // the socket's peer (a proxy's, behind one)
    std::smatch matches;      // the route pattern's groups, over `path`

    bool has_header(const std::string& name) const { return headers.count(name) > 0; }
    // The first value, or empty.
    std::string get_header_value(const std::string& name) const;
    std::string get_param_value(const std::string& name) const;
};

struct HttpResponse {
    int status = -1;
    std::string body;
    HttpHeaders headers;
    // Why the transport refused the request before any route saw it (empty otherwise).
    std::string reason;

    void set_header(const std::string& name, const std::string& value);
    void set_content(std::string content, const std::string& contentType);
};

// Splits a request target into its decoded path and query parameters; false when the path is
// not an absolute path or decodes to something no route could name (a NUL byte).
bool parseTarget(const std::string& target, std::string& path, std::multimap<std::string, std::string>& params);

}  // namespace pitchflick::cloud
