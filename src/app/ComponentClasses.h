// Makes the program's own component classes known to the form-resource reader.
#pragma once

void RegisterApplicationClasses();
