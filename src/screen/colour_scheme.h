// The two colour schemes: the title colours for the bar and the key prompts, the body colours
// for the text area.
#pragma once

namespace mireltha {

struct ColourTriple {
  int foreground = 0;
  int background = 0;
  int border = 0;
  bool operator==(const ColourTriple&) const = default;
};

struct ColourScheme {
  ColourTriple titleColours;
  ColourTriple bodyColours;
  bool operator==(const ColourScheme&) const = default;
};

// Bright white on red for the bar, bright white on blue for the text, a red border.
void SelectColourScheme(ColourScheme& scheme);
// Bright white on black throughout.
void SelectMonochromeScheme(ColourScheme& scheme);

}  // namespace mireltha
