#pragma once

#include <array>
#include <string>
#include <vector>

namespace panelsmith::window {

/// One serial device as the assignment form lists it, from what the system says of it
/// (nothing is opened to fill it).
struct DeviceRow {
    std::string path;          ///< /dev/ttyUSB0
    std::string storedName;    ///< what a Com port assigned to it keeps in the settings
    std::string description;   ///< the system's model, maker and USB ids
    std::string serialNumber;  ///< the adapter's serial number: two alike differ only here
    bool usable = false;       ///< nothing the system says keeps it from being used
    std::string state;         ///< the operator's words: that it is free, or why not
};

/// The form that assigns the machine's serial devices (or typed paths) to Com 1 and
/// Com 2, shown while `visible`.
struct PortAssignmentModel {
    bool visible = false;
    std::vector<DeviceRow> devices;
    /// What each Com port is assigned in the settings (element 0 is Com 1); empty when
    /// the program chooses the device itself.
    std::array<std::string, 2> assigned{};
    /// The device each Com port stands for now, with its state in the operator's words.
    std::array<std::string, 2> current{};
};

}  // namespace panelsmith::window
