// Placeholder until the list operations land.
#include "app/list_ops.h"

void tag_rows() {}
void sort_channels() {}
int compare_channels(int, int) { return 0; }
void insert_channel(int) {}
void delete_channel(int) {}
void retarget_priority() {}
bool clamp_channel_freqs() { return false; }
