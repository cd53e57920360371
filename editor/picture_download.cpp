/*
 * Fetches a picture over HTTP with libcurl and decodes it to a texture. fetchPictureAsync() runs
 * fetchPicture() on a small pool, which calls downloadBytes() and then the decoder, and posts the
 * result to the main thread. Failures travel as text in the result structs. Two atomics are shared
 * between threads: the count of unfinished requests and the flag that aborts transfers at program
 * end.
 */
#include "editor/picture_download.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>

#include <curl/curl.h>

#include "platform/threads/main_thread_queue.h"
#include "platform/threads/worker_pool.h"

namespace editor {

namespace {

std::atomic<int> inFlight{0};
// Set when the program ends, so transfers still running stop at once instead of timing out.
std::atomic<bool> stopping{false};

// overCap records that write() itself stopped the transfer; libcurl would report just a general
// write error.
struct Sink {
    std::vector<std::uint8_t>* bytes;
    std::size_t cap;
    bool overCap = false;
};

size_t write(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t n = size * count;
    // A body of exactly cap bytes still passes; the first block that would go beyond it is refused
    // whole.
    if (sink->bytes->size() + n > sink->cap) {
        sink->overCap = true;
        return 0;  // aborts the transfer
    }
    sink->bytes->insert(sink->bytes->end(), reinterpret_cast<std::uint8_t*>(data),
                        reinterpret_cast<std::uint8_t*>(data) + n);
    return n;
}

// A non-zero return makes libcurl abort the transfer.
int progress(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) { return stopping.load() ? 1 : 0; }

bool webAddress(const std::string& url) {
    std::string head = url.substr(0, 8);
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

std::string megabytes(std::size_t bytes) {
    // Whole units, rounded down: 10485760 bytes give "10 MB", while 524288 give 0 here and so "512
    // KB".
    const std::size_t mb = bytes / (1024 * 1024);
    return mb > 0 ? std::to_string(mb) + " MB" : std::to_string(bytes / 1024) + " KB";
}

// Downloads have threads of their own: a slow server must not hold up the game's loaders.
struct Downloader {
    pf::WorkerPool pool{4};
    ~Downloader() {
        // Set before the shutdown, so that running transfers see it in progress() and end early.
        stopping = true;
        pool.shutdown();
    }
};
Downloader& downloader() {
    // Created on first use, so the threads do not exist until something is downloaded.
    static Downloader d;
    return d;
}

}  // namespace

DownloadResult downloadBytes(const std::string& url, const DownloadLimits& limits) {
    static std::once_flag init;
    // Done once before any handle exists, because global initialisation is not thread-safe in
    // every libcurl build and several pool threads may arrive together.
    std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    DownloadResult result;
    if (!webAddress(url)) {
        result.error = "only http and https addresses can be downloaded";
        return result;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = "the download could not start";
        return result;
    }
    Sink sink{&result.bytes, limits.maxBytes};
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are restricted too, since webAddress() has checked just the first address.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, limits.maxRedirects);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
    // Refuses a body whose announced length is too large. A server may announce none, and then the
    // cap in write() does the work.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.maxBytes));
    // Keeps libcurl from using signals for timeouts, which is unsafe with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    // progress() is not called unless this is switched off.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Pitchflick");
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    curl_easy_cleanup(curl);
    // Tested first, because a transfer stopped by write() also has a failing code and would
    // otherwise get a vaguer message.
    if (sink.overCap || code == CURLE_FILESIZE_EXCEEDED) {
        result.error = "the picture is larger than " + megabytes(limits.maxBytes);
    } else if (code == CURLE_TOO_MANY_REDIRECTS) {
        result.error = "the address sends on too many times";
    } else if (code == CURLE_UNSUPPORTED_PROTOCOL) {
        result.error = "only http and https addresses can be downloaded";
    } else if (code != CURLE_OK) {
        result.error = errorText[0] ? errorText : curl_easy_strerror(code);
    } else if (result.status >= 400) {
        result.error = "the server answered " + std::to_string(result.status);
    } else if (result.bytes.empty()) {
        result.error = "the server sent nothing";
    }
    // Drops a partial body or the text of an error page, so bytes are present only on success.
    if (!result.ok()) result.bytes.clear();
    return result;
}

PictureResult fetchPicture(const std::string& url, int maxSide, const DownloadLimits& limits) {
    PictureResult out;
    DownloadResult d = downloadBytes(url, limits);
    if (!d.ok()) {
        out.error = d.error;
        return out;
    }
    std::string error;
    out.picture = pf::Texture::LoadImage(d.bytes, &error, maxSide);
    if (!out.picture) out.error = "the address did not give a PNG or JPEG picture";
    return out;
}

void fetchPictureAsync(std::string url, int maxSide, std::weak_ptr<void> owner,
                       std::function<void(PictureResult)> done, DownloadLimits limits) {
    // Counted before submitting, so downloadsInFlight() never misses a request waiting in the
    // pool. It is lowered on the main thread just before `done` runs, and also when the owner has
    // expired.
    ++inFlight;
    auto job = [url = std::move(url), maxSide, owner = std::move(owner), done = std::move(done), limits]() mutable {
        // Held by pointer because captures of the non-mutable lambda below are const; through the
        // pointer the result can still be moved out.
        auto result = std::make_shared<PictureResult>(fetchPicture(url, maxSide, limits));
        pf::MainThreadQueue::post([owner = std::move(owner), done = std::move(done), result] {
            --inFlight;
            if (!owner.expired() && done) done(std::move(*result));
        });
    };
    try {
        downloader().pool.submit(std::move(job));
    } catch (...) {
        // The job was not accepted and will never count itself down; the caller gets the
        // exception.
        --inFlight;
        throw;
    }
}

int downloadsInFlight() { return inFlight.load(); }

}  // namespace editor
