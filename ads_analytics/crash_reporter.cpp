#include "ads_analytics/crash_reporter.h"

#include <cxxabi.h>
#include <elf.h>
#include <execinfo.h>
#include <link.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <typeinfo>
#include <version>
#if defined(__cpp_lib_stacktrace)
#include <stacktrace>
#endif

#include "ads_analytics/crash_report_file.h"

namespace pitchflick::crash {

namespace {

// Everything a handler needs is prepared here at install: inside a signal handler only
// async-signal-safe calls are allowed, so no allocation, no locks, no stdio.
char gFolder[2048];
char gVersion[64];
char gPlatform[128];
std::atomic<bool> gAllowed{true};
std::atomic<bool> gReporting{false};
bool gInstalled = false;
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// What handled each signal before us (a sanitizer's reporter, say): it still gets the signal.
struct sigaction gPrevious[NSIG];
constexpr int kMaxFrames = 64;

// A bounded text buffer filled without allocating.
struct Text {
    char data[4096];
    std::size_t size = 0;
    void add(const char* s) {
        while (*s && size + 1 < sizeof data) data[size++] = *s++;
        data[size] = '\0';
    }
    void add(unsigned long long n, int base = 10) {
        char digits[24];
        int i = 0;
        do {
            digits[i++] = "0123456789abcdef"[n % base];
            n /= base;
        } while (n && i < 24);
        char out[25];
        for (int k = 0; k < i; ++k) out[k] = digits[i - 1 - k];
        out[i] = '\0';
        add(out);
    }
};

void writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n <= 0) return;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

// Writes the report under a temporary name and renames it, so the sender never sees half of one.
void writeReport(const char* message, const char* stackText) {
    if (!gAllowed.load()) return;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const unsigned long long ms = static_cast<unsigned long long>(now.tv_sec) * 1000ull + now.tv_nsec / 1000000;
    Text finalPath;
    finalPath.add(gFolder);
    finalPath.add("/crash-");
    finalPath.add(ms);
    finalPath.add("-");
    finalPath.add(static_cast<unsigned long long>(::getpid()));
    finalPath.add(kReportExtension);
    Text tempPath;
    tempPath.add(finalPath.data);
    tempPath.add(".tmp");

    int fd = ::open(tempPath.data, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    Text head;
    head.add(kReportHeader);
    head.add("\nversion: ");
    head.add(gVersion);
    head.add("\nplatform: ");
    head.add(gPlatform);
    head.add("\ntime: ");
    head.add(ms);
    head.add("\nfatal: 1\nmessage: ");
    head.add(message);
    head.add("\nstack:\n");
    writeAll(fd, head.data, head.size);
    if (stackText) {
        writeAll(fd, stackText, std::strlen(stackText));
    } else {
        void* frames[kMaxFrames];
        int n = ::backtrace(frames, kMaxFrames);
        ::backtrace_symbols_fd(frames, n, fd);
    }
    ::fsync(fd);
    ::close(fd);
    ::rename(tempPath.data, finalPath.data);
}

const char* signalName(int sig) {
    switch (sig) {
        case SIGSEGV: return "SIGSEGV, segmentation fault";
        case SIGBUS: return "SIGBUS, bus error";
        case SIGFPE: return "SIGFPE, arithmetic error";
        case SIGILL: return "SIGILL, illegal instruction";
        case SIGABRT: return "SIGABRT, aborted";
        default: return "fatal signal";
    }
}

void onFatalSignal(int sig, siginfo_t* info, void*) {
    // A second fault while reporting (or the abort after an uncaught exception) only ends the process.
    if (!gReporting.exchange(true)) {
        Text message;
        message.add("Fatal signal ");
        message.add(static_cast<unsigned long long>(sig));
        message.add(" (");
        message.add(signalName(sig));
        message.add(")");
        if ((sig == SIGSEGV || sig == SIGBUS) && info && info->si_code > 0) {
            message.add(" at address 0x");
            message.add(reinterpret_cast<unsigned long long>(info->si_addr), 16);
        }
        writeReport(message.data, nullptr);
    }
    // The signal goes on to the handler before ours, or to the default action that ends the
    // process; it is blocked until this handler returns.
    const bool chained = gPrevious[sig].sa_handler != SIG_DFL && gPrevious[sig].sa_handler != SIG_IGN;
    if (chained) ::sigaction(sig, &gPrevious[sig], nullptr);
    else ::signal(sig, SIG_DFL);
    ::raise(sig);
}

std::string demangled(const char* name) {
    int status = 0;
    char* d = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string out = status == 0 && d ? d : name;
    std::free(d);
    return out;
}

void onTerminate() {
    if (!gReporting.exchange(true)) {
        std::string message = "std::terminate called without an active exception";
        if (std::exception_ptr current = std::current_exception()) {
            try {
                std::rethrow_exception(current);
            } catch (const std::exception& e) {
                message = "Uncaught exception " + demangled(typeid(e).name()) + ": " + e.what();
            } catch (...) {
                const std::type_info* type = abi::__cxa_current_exception_type();
                message = "Uncaught exception " + (type ? demangled(type->name()) : std::string("of unknown type"));
            }
        }
        for (char& c : message)
            if (c == '\n' || c == '\r') c = ' ';
        // The handler itself writes lines, so the message must be one.
#if defined(__cpp_lib_stacktrace)
        writeReport(message.c_str(), std::to_string(std::stacktrace::current()).c_str());
#else
        writeReport(message.c_str(), nullptr);
#endif
    }
    std::abort();
}

// The program's build id, so that the offsets of a stack can be matched to the very build
// that crashed. Empty when the linker left none.
std::string buildId() {
    std::string id;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) -> int {
            // The first object listed is the program itself.
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const auto& ph = info->dlpi_phdr[i];
                if (ph.p_type != PT_NOTE) continue;
                auto* p = reinterpret_cast<const unsigned char*>(info->dlpi_addr + ph.p_vaddr);
                auto* end = p + ph.p_memsz;
                while (p + sizeof(ElfW(Nhdr)) <= end) {
                    auto* note = reinterpret_cast<const ElfW(Nhdr)*>(p);
                    const unsigned char* desc = p + sizeof(ElfW(Nhdr)) + ((note->n_namesz + 3) & ~3u);
                    if (note->n_type == NT_GNU_BUILD_ID && desc + note->n_descsz <= end) {
                        auto& text = *static_cast<std::string*>(out);
                        for (unsigned k = 0; k < note->n_descsz; ++k) {
                            text += "0123456789abcdef"[desc[k] >> 4];
                            text += "0123456789abcdef"[desc[k] & 15];
                        }
                        return 1;
                    }
                    p = desc + ((note->n_descsz + 3) & ~3u);
                }
            }
            return 1;
        },
        &id);
    return id;
}

void copyInto(char* out, std::size_t size, const std::string& text) {
    std::size_t n = std::min(size - 1, text.size());
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

[[noreturn]] __attribute__((noinline)) void throwCrashTest() {
    throw std::runtime_error("crash test: an exception nobody catches");
}

}  // namespace

std::string reportsFolder(const std::string& dataFolder) { return dataFolder + "/crash_reports"; }

void setReportsAllowed(bool allowed) { gAllowed.store(allowed); }

void installCrashReporter(const std::string& folder, const std::string& version) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    copyInto(gFolder, sizeof gFolder, folder);
    const std::string build = buildId();
    copyInto(gVersion, sizeof gVersion, build.empty() ? version : version + "+" + build);
    utsname u{};
    copyInto(gPlatform, sizeof gPlatform, ::uname(&u) == 0 ? std::string(u.sysname) + " " + u.machine : "unknown");
    if (gInstalled) return;
    gInstalled = true;

    // The first backtrace loads the unwinder; done now, it is never loaded inside a handler.
    void* warm[2];
    ::backtrace(warm, 2);

    // Reports of a stack overflow need a stack of their own.
    static char alternate[64 * 1024];
    stack_t ss{};
    ss.ss_sp = alternate;
    ss.ss_size = sizeof alternate;
    ::sigaltstack(&ss, nullptr);

    struct sigaction action {};
    action.sa_sigaction = &onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int sig : kSignals) ::sigaction(sig, &action, &gPrevious[sig]);
    std::set_terminate(&onTerminate);
}

void crashOnPurpose(const std::string& kind) {
    if (kind == "signal") {
        ::raise(SIGSEGV);
        std::abort();  // only reached when the signal was ignored
    }
    if (!kind.empty() && kind != "exception") throw std::invalid_argument("unknown crash test kind: " + kind);
    // Thrown through a function that may not throw, so it reaches std::terminate wherever it is called.
    []() noexcept { throwCrashTest(); }();
    std::abort();
}

}  // namespace pitchflick::crash
