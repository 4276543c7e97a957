// The option data, auto dialer and factory data editors.
#pragma once

void edit_option();
void draw_option_rows();
void edit_dialer();
// The memory's 16-character text (blank-padded) and a terminator.
void dialer_to_text(int memory, char* buffer);
void edit_factory();
