// A form's published members, by name: the handlers a form resource binds to events, and the
// fields that receive the components it creates. The form lists them (TCustomForm::Published);
// only the form-resource reader looks them up.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <variant>

#include "vcl/Forms.h"

using TMethod = std::variant<TNotifyEvent, TCloseEvent, TMouseMoveEvent>;

struct TPublished {
    std::map<std::string, TMethod> Methods;
    std::map<std::string, std::function<bool(TComponent*)>> Fields;  // false: wrong class
};
