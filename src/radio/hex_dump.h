#pragma once

// Factory mode: radio_image as a paged hexadecimal dump.
void hex_dump();
