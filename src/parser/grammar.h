// The DXF grammar as data: rules 0 to 80 with their left side, right side and
// whether the converter has an action for them.
#pragma once
