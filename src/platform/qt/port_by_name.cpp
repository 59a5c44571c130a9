#include "platform/qt/port_by_name.h"

#include "platform/network_port.h"

namespace panelsmith::platform::qt {

PortByName::PortByName(SerialPort& local, SerialPort& network)
    : m_local(local), m_network(network), m_current(&local) {
    for (SerialPort* end : {&m_local, &m_network}) {
        end->onReadyRead = [this, end] {
            if (end == m_current && onReadyRead) onReadyRead();
        };
    }
}

bool PortByName::open(const std::string& device, int baud) {
    SerialPort& chosen = namesNetworkPort(device) ? m_network : m_local;
    // One end at a time: the other lets its device go first.
    if (&chosen != m_current) m_current->close();
    m_current = &chosen;
    return chosen.open(device, baud);
}

}  // namespace panelsmith::platform::qt
