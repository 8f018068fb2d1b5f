// Builds a form from its text resource: the root object's properties go to the form itself,
// the nested objects become components owned by the form, created in resource order.
#pragma once

#include <string>
#include <vector>

#include "vcl/Forms.h"
#include "vcl/resource/FormClasses.h"
#include "vcl/resource/StandardClasses.h"

struct TFormLoadResult {
    // The root's Visible. The form is not shown while it is read (it would appear before it is
    // complete); the caller shows it afterwards when this is true.
    bool VisibleAfterLoad = false;
    // The components created, in creation order.
    std::vector<TComponent*> Created;
};

// For each nested object: the class by name (RegisterComponentClass), then the name, the
// Loading state, the form's published field of that name, the parent (a control goes on the
// control whose object encloses it; a menu item in a popup menu joins its Items), the
// properties in resource order, and the binary ones through DefineProperties. Component
// references are resolved once every component exists; then Loaded runs on the form and on
// each component in creation order. Any fault raises EReadError naming the line; components
// created until then stay owned by the form.
TFormLoadResult ReadFormResource(TCustomForm& form, const std::string& text);
