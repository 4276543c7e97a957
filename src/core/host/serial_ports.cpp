// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "host/serial_ports.h"

#include <dirent.h>
#include <fcntl.h>
#include <libudev.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>

#include "host/paths.h"
#include "host/process.h"

namespace host {

namespace {

// Built-in ports are looked for up to this number (ttyS0 to ttyS31).
constexpr int builtin_port_count = 32;

// holder: what other_holder finds for the port.
void find_use(serial_port_entry& entry, const std::optional<port_holder>& holder)
{
    // A program that has the port open is not to lose its bytes to our open.
    entry.holder = holder;
    if (entry.holder) {
        entry.use = port_use::held;
        return;
    }
    // O_NONBLOCK keeps the open from waiting for a carrier, O_NOCTTY keeps the port from becoming
    // our controlling terminal, and O_CLOEXEC keeps the descriptor out of programs started
    // meanwhile.
    const int fd = ::open(entry.device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // EBUSY is the kernel's answer for a port in another program's exclusive mode. Other
        // errors, such as EACCES, say nothing about a holder.
        entry.use = errno == EBUSY ? port_use::held : port_use::unknown;
        return;
    }
    // The exclusive mode, which root's open passes, and the editor's own lock.
    entry.use = port_use::free;
    // LOCK_NB answers at once instead of waiting for the lock's owner. A lock won here ends with
    // the close below, so looking at a free port does not leave it locked.
    if (exclusive_mode_set(fd)) entry.use = port_use::held;
    else if (::flock(fd, LOCK_EX | LOCK_NB) != 0) entry.use = errno == EWOULDBLOCK ? port_use::held : port_use::unknown;
    ::close(fd);
}

std::string resolved(const std::string& path)
{
    char buffer[PATH_MAX];
    if (!::realpath(path.c_str(), buffer)) return path;
    return buffer;
}

// udev gives null for a property it does not have, which a std::string cannot be made from; ""
// stands for it. The value belongs to the device, so it is copied out here before the caller drops
// its reference.
std::string property(udev_device* device, const char* name)
{
    const char* value = udev_device_get_property_value(device, name);
    return value ? value : "";
}

// The device database's names where udev has them.
void describe_from_udev(udev* context, serial_port_entry& entry)
{
    // Returning early, here or for a device udev does not know, leaves the entry as
    // split_by_id_name filled it.
    if (!context) return;
    // The lookup goes by the kernel's name, such as ttyUSB0, so entry.device must already be
    // resolved; the name of a by-id link would find nothing.
    const std::string sysname = base_part(entry.device);
    udev_device* device = udev_device_new_from_subsystem_sysname(context, "tty", sysname.c_str());
    if (!device) return;
    auto first_of = [&](const char* a, const char* b) {
        std::string v = property(device, a);
        return v.empty() ? property(device, b) : v;
    };
    const std::string vendor = first_of("ID_VENDOR_FROM_DATABASE", "ID_VENDOR");
    const std::string model = first_of("ID_MODEL_FROM_DATABASE", "ID_MODEL");
    const std::string serial = property(device, "ID_SERIAL_SHORT");
    // Only a value udev really has replaces the one taken from the by-id name.
    if (!vendor.empty()) entry.vendor = vendor;
    if (!model.empty()) entry.model = model;
    if (!serial.empty()) entry.serial_number = serial;
    udev_device_unref(device);
}

// An adapter's link in the by-id directory, described by its name and udev.
serial_port_entry usb_adapter(const std::string& path, udev* context)
{
    serial_port_entry entry;
    entry.path = path;
    entry.device = resolved(path);
    entry.usb = true;
    // The order matters: the link's name gives a first description, and udev then overwrites the
    // parts it knows better.
    split_by_id_name(base_part(path), entry);
    describe_from_udev(context, entry);
    return entry;
}

// The names in a directory but the hidden ones, sorted; none when it cannot be read.
std::vector<std::string> sorted_names(const std::string& dir)
{
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* e = ::readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        ::closedir(d);
    }
    // readdir() promises no order. com_device_path picks adapters by their index, so without the
    // sort COM1 and COM2 could change places between runs.
    std::sort(names.begin(), names.end());
    return names;
}

bool has_uart(int number)
{
    // The kernel's UART type; 0 is a port with nothing behind it.
    std::ifstream type("/sys/class/tty/ttyS" + std::to_string(number) + "/type");
    int value = 0;
    // A missing or unreadable type file fails the extraction and counts as no UART.
    return type >> value && value != 0;
}

}  // namespace

std::string serial_by_id_dir()
{
    return environment("RZ35X_SERIAL_BY_ID").value_or("/dev/serial/by-id");
}

void split_by_id_name(const std::string& name, serial_port_entry& entry)
{
    // "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0" loses "usb-" and everything from "-if",
    // leaving "FTDI_FT232R_USB_UART_A50285BI". The first underscore ends the vendor "FTDI", the
    // last one starts the serial number "A50285BI", and the model between them becomes "FT232R USB
    // UART".
    std::string id = name;
    if (const size_t bus = id.find('-'); bus != std::string::npos && id.compare(0, bus, "usb") == 0)
        id.erase(0, bus + 1);
    if (const size_t suffix = id.rfind("-if"); suffix != std::string::npos) id.erase(suffix);
    const size_t first = id.find('_');
    const size_t last = id.rfind('_');
    // With no underscore there is nothing to split at: the whole name is the model, and vendor and
    // serial number stay as they were.
    if (first == std::string::npos) {
        entry.model = id;
        return;
    }
    entry.vendor = id.substr(0, first);
    entry.serial_number = id.substr(last + 1);
    // With a single underscore, as in "A_B", the length would be 0 - 1, which wraps to npos, and
    // the model would repeat the serial number "B".
    entry.model = first == last ? "" : id.substr(first + 1, last - first - 1);
    std::replace(entry.vendor.begin(), entry.vendor.end(), '_', ' ');
    std::replace(entry.model.begin(), entry.model.end(), '_', ' ');
}

std::vector<std::string> usb_serial_adapters()
{
    const std::string dir = serial_by_id_dir();
    std::vector<std::string> paths;
    for (const std::string& name : sorted_names(dir)) paths.push_back(dir + "/" + name);
    return paths;
}

std::string device_of(const std::string& path) { return resolved(path); }

std::string serial_by_path_dir()
{
    return environment("RZ35X_SERIAL_BY_PATH").value_or("/dev/serial/by-path");
}

std::vector<serial_port_entry> list_usb_adapters()
{
    std::vector<serial_port_entry> ports;
    udev* context = udev_new();
    for (const std::string& path : usb_serial_adapters()) ports.push_back(usb_adapter(path, context));
    if (context) udev_unref(context);

    const std::string by_path = serial_by_path_dir();
    for (const std::string& name : sorted_names(by_path)) {
        const std::string device = resolved(by_path + "/" + name);
        // One device can have several by-path links; the first in sorted order stays. The loop
        // does not stop at a match, since two by-id links may lead to the same device.
        for (serial_port_entry& entry : ports)
            if (entry.device == device && entry.by_path.empty()) entry.by_path = name;
    }
    return ports;
}

std::vector<serial_port_entry> list_serial_ports()
{
    std::vector<serial_port_entry> ports = list_usb_adapters();

    for (int n = 0; n < builtin_port_count; ++n) {
        if (!has_uart(n)) continue;
        serial_port_entry entry;
        entry.path = entry.device = "/dev/ttyS" + std::to_string(n);
        ports.push_back(entry);
    }
    // All devices are asked about in one call. The list is built in the order of ports, because
    // holders[i] is taken as the answer for ports[i].
    std::vector<std::string> devices;
    for (const serial_port_entry& entry : ports) devices.push_back(entry.device);
    const std::vector<std::optional<port_holder>> holders = other_holders(devices);
    for (size_t i = 0; i < ports.size(); ++i) find_use(ports[i], holders[i]);
    return ports;
}

std::string adapter_serial_number(const std::string& device)
{
    // Both sides are resolved before comparing, so a by-id link, a by-path link and the /dev name
    // all find the same adapter.
    const std::string target = resolved(device);
    for (const std::string& path : usb_serial_adapters()) {
        if (resolved(path) != target) continue;
        udev* context = udev_new();
        const serial_port_entry entry = usb_adapter(path, context);
        if (context) udev_unref(context);
        return entry.serial_number;
    }
    return "";
}

}  // namespace host
