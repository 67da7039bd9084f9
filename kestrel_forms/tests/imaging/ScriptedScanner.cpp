// A scanner for what SANE's own test device cannot stage, or not safely.
// That device hands its page over from a reader thread which ending a scan
// cancels asynchronously: ended while the thread still allocates (a failure
// on the first read), the process can lock up on its allocator. This one
// reads in the caller's thread, so a scan may end at any moment; it also
// passes for a camera and keeps a page from ending by itself.
//
// SANE's dll backend loads it as "scripted" (libsane-scripted.so.1, found
// through LD_LIBRARY_PATH); it reads "scripted.conf" in SANE_CONFIG_DIR:
//     jam-after-lines N   the page jams after N lines have been sent
//     stall-after-lines N after N lines no more come (each read waits a
//                         moment and brings nothing) until the scan ends
//     type TEXT           the device's type ("flatbed scanner" unless given)
// One grey device, "scripted:0", of 16 by 40 pixels, line y of value 6 y.
// Each start of the backend and each listing of its devices adds a line
// ("init", "devices") to "scripted.log" in the same folder.

#include <sane/sane.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

constexpr SANE_Int kWidth = 16;
constexpr SANE_Int kLines = 40;

struct Scanner {
    bool open = false;
    bool scanning = false;
    SANE_Int sent = 0;          // bytes of the page handed over
    SANE_Int jamAfterLines = -1;
    SANE_Int stallAfterLines = -1;
};
Scanner g_scanner;
std::string g_type;     // what g_device.type points to

SANE_String_Const g_modes[] = {"Gray", nullptr};

const SANE_Option_Descriptor g_options[] = {
    {"", "Number of options", "", SANE_TYPE_INT, SANE_UNIT_NONE, sizeof(SANE_Word), SANE_CAP_SOFT_DETECT,
     SANE_CONSTRAINT_NONE, {nullptr}},
    {"mode", "Scan mode", "", SANE_TYPE_STRING, SANE_UNIT_NONE, 8, SANE_CAP_SOFT_DETECT | SANE_CAP_SOFT_SELECT,
     SANE_CONSTRAINT_STRING_LIST, {reinterpret_cast<const SANE_String_Const *>(g_modes)}},
};
constexpr SANE_Int kOptionCount = SANE_Int(std::size(g_options));

SANE_Device g_device = {"0", "Quorvik", "Scripted scanner", "flatbed scanner"};
const SANE_Device *g_devices[] = {&g_device, nullptr};

std::string configFile(const char *name)
{
    const char *dirs = std::getenv("SANE_CONFIG_DIR");
    if (!dirs) return {};
    const std::string dir(dirs);
    return dir.substr(0, dir.find(':')) + '/' + name;
}

void log(const char *what)
{
    if (FILE *f = std::fopen(configFile("scripted.log").c_str(), "a")) {
        std::fprintf(f, "%s\n", what);
        std::fclose(f);
    }
}

void readConfiguration()
{
    g_type = "flatbed scanner";
    g_device.type = g_type.c_str();
    FILE *f = std::fopen(configFile("scripted.conf").c_str(), "r");
    if (!f) return;
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        int n = 0;
        if (std::sscanf(line, "jam-after-lines %d", &n) == 1) g_scanner.jamAfterLines = n;
        if (std::sscanf(line, "stall-after-lines %d", &n) == 1) g_scanner.stallAfterLines = n;
        if (std::strncmp(line, "type ", 5) == 0) g_type.assign(line + 5, std::strcspn(line + 5, "\r\n"));
    }
    std::fclose(f);
    g_device.type = g_type.c_str();
}

} // namespace

extern "C" {

SANE_Status sane_scripted_init(SANE_Int *version, SANE_Auth_Callback)
{
    if (version) *version = SANE_VERSION_CODE(SANE_CURRENT_MAJOR, 0, 1);
    g_scanner = Scanner{};
    readConfiguration();
    log("init");
    return SANE_STATUS_GOOD;
}

void sane_scripted_exit() { g_scanner = Scanner{}; }

SANE_Status sane_scripted_get_devices(const SANE_Device ***list, SANE_Bool)
{
    log("devices");
    *list = g_devices;
    return SANE_STATUS_GOOD;
}

SANE_Status sane_scripted_open(SANE_String_Const name, SANE_Handle *h)
{
    if (name[0] != '\0' && std::strcmp(name, g_device.name) != 0) return SANE_STATUS_INVAL;
    if (g_scanner.open) return SANE_STATUS_DEVICE_BUSY;
    g_scanner.open = true;
    *h = &g_scanner;
    return SANE_STATUS_GOOD;
}

void sane_scripted_close(SANE_Handle)
{
    g_scanner.open = false;
    g_scanner.scanning = false;
}

const SANE_Option_Descriptor *sane_scripted_get_option_descriptor(SANE_Handle, SANE_Int option)
{
    return option >= 0 && option < kOptionCount ? &g_options[option] : nullptr;
}

SANE_Status sane_scripted_control_option(SANE_Handle, SANE_Int option, SANE_Action action, void *value,
                                         SANE_Int *info)
{
    if (info) *info = 0;
    if (option < 0 || option >= kOptionCount || g_scanner.scanning) return SANE_STATUS_INVAL;
    if (action == SANE_ACTION_GET_VALUE) {
        if (option == 0) *static_cast<SANE_Word *>(value) = kOptionCount;
        else std::strcpy(static_cast<char *>(value), g_modes[0]);
        return SANE_STATUS_GOOD;
    }
    if (action == SANE_ACTION_SET_VALUE && option == 1)
        return std::strcmp(static_cast<const char *>(value), g_modes[0]) == 0 ? SANE_STATUS_GOOD : SANE_STATUS_INVAL;
    return SANE_STATUS_INVAL;
}

SANE_Status sane_scripted_get_parameters(SANE_Handle, SANE_Parameters *p)
{
    *p = SANE_Parameters{SANE_FRAME_GRAY, SANE_TRUE, kWidth, kWidth, kLines, 8};
    return SANE_STATUS_GOOD;
}

SANE_Status sane_scripted_start(SANE_Handle)
{
    if (g_scanner.scanning) return SANE_STATUS_DEVICE_BUSY;
    g_scanner.scanning = true;
    g_scanner.sent = 0;
    return SANE_STATUS_GOOD;
}

SANE_Status sane_scripted_read(SANE_Handle, SANE_Byte *data, SANE_Int max, SANE_Int *length)
{
    *length = 0;
    if (!g_scanner.scanning) return SANE_STATUS_CANCELLED;
    SANE_Int end = kWidth * kLines;
    if (g_scanner.jamAfterLines >= 0) {
        const SANE_Int jam = std::min(end, kWidth * g_scanner.jamAfterLines);
        if (g_scanner.sent >= jam) return SANE_STATUS_JAMMED;
        end = jam;
    }
    if (g_scanner.stallAfterLines >= 0 && g_scanner.sent >= kWidth * g_scanner.stallAfterLines) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return SANE_STATUS_GOOD;
    }
    if (g_scanner.sent >= end) return SANE_STATUS_EOF;
    if (g_scanner.stallAfterLines >= 0) end = std::min(end, kWidth * g_scanner.stallAfterLines);
    const SANE_Int n = std::min(max, end - g_scanner.sent);
    for (SANE_Int i = 0; i < n; ++i) data[i] = SANE_Byte((g_scanner.sent + i) / kWidth * 6);
    g_scanner.sent += n;
    *length = n;
    return SANE_STATUS_GOOD;
}

void sane_scripted_cancel(SANE_Handle) { g_scanner.scanning = false; }

SANE_Status sane_scripted_set_io_mode(SANE_Handle, SANE_Bool nonBlocking)
{
    return nonBlocking ? SANE_STATUS_UNSUPPORTED : SANE_STATUS_GOOD;
}

SANE_Status sane_scripted_get_select_fd(SANE_Handle, SANE_Int *) { return SANE_STATUS_UNSUPPORTED; }

} // extern "C"
