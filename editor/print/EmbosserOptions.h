#ifndef EDITOR_PRINT_EMBOSSEROPTIONS_H
#define EDITOR_PRINT_EMBOSSEROPTIONS_H

class SuperProfile;

// The model-specific settings that change an embosser's bytes, each 0 or 1.
struct EmbosserOptions {
    int dogmultiSumijiYokoBaikaku = 0; // DOG-Multi ink line doubled horizontally
    int dogmultiSumijiTateBaikaku = 0; // DOG-Multi ink line doubled vertically
    int dogmultiSumijiUe = 0;          // DOG-Multi ink line above the braille
    int basicV4InterPointHaba = 0;     // INDEX BASIC-D V4 interpoint: 0 narrow, 1 wide
};

// The options as the application's settings hold them.
EmbosserOptions readEmbosserOptions(const SuperProfile& appSettings);

#endif
