// Placeholder until the settings editors land.
#include "settings/editors.h"

#include <cstring>

void edit_option() {}
void draw_option_rows() {}
void edit_dialer() {}
void dialer_to_text(int, char* buffer) { std::memset(buffer, ' ', 16), buffer[16] = 0; }
void edit_factory() {}
