#pragma once
// Pictures from web addresses for the logo panel: http and https only, a few redirects, connect
// and total timeouts and a size cap, decoded through the image library. The transfer and the
// decoding run on download threads of their own; the answer is handed back on the main thread.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/texture.h"

namespace editor {

struct DownloadLimits {
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 20000;
    long maxRedirects = 3;
    std::size_t maxBytes = 10 * 1024 * 1024;
};

struct DownloadResult {
    std::vector<std::uint8_t> bytes;
    std::string error;  // empty on success; otherwise why, in a few words
    long status = 0;    // the HTTP status of the last answer, 0 when none came
    bool ok() const { return error.empty(); }
};

// Blocking (call it off the main thread); never throws.
DownloadResult downloadBytes(const std::string& url, const DownloadLimits& limits = {});

struct PictureResult {
    std::shared_ptr<pf::Texture> picture;
    std::string error;  // empty exactly when there is a picture
};

// Downloads and decodes; the longer side is brought down to maxSide when maxSide > 0.
// Blocking; never throws.
PictureResult fetchPicture(const std::string& url, int maxSide = 0, const DownloadLimits& limits = {});

// Starts fetchPicture on a download thread; `done` runs on the main thread unless `owner` has
// expired by then (the screen that asked is gone).
void fetchPictureAsync(std::string url, int maxSide, std::weak_ptr<void> owner,
                       std::function<void(PictureResult)> done, DownloadLimits limits = {});

// Downloads started and not yet handed back; "await" in scripts and tests waits on it.
int downloadsInFlight();

}  // namespace editor
