// Placeholder until the help viewer lands.
#include "help/help_viewer.h"

void load_help_index() {}
void help(std::string_view) {}
