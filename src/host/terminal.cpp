// Placeholder until the terminal backend lands.
#include "host/terminal.h"

namespace host {

std::unique_ptr<backend> open_terminal(std::string& error)
{
    error = "no terminal backend yet";
    return nullptr;
}

void close_terminal() {}

}  // namespace host
