// The priority channel choice of the PRI Scan column.
#pragma once

// The row chosen from the rows in use, or -1 when cancelled; line and top
// place the window beside the row being edited.
int select_priority_ch(int line, int top);
