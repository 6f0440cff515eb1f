#include "screen/colour_scheme.h"

namespace mireltha {

void SelectColourScheme(ColourScheme& scheme) {
  scheme.titleColours = {15, 4, 4};
  scheme.bodyColours = {15, 1, 4};
}

void SelectMonochromeScheme(ColourScheme& scheme) {
  scheme.titleColours = {15, 0, 0};
  scheme.bodyColours = {15, 0, 0};
}

}  // namespace mireltha
