#include "host/settings.h"

namespace host {

host_settings settings;

}  // namespace host
