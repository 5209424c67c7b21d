#pragma once
// URL-encoded forms (application/x-www-form-urlencoded), the body of every web form post.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quarrow::http {

// Fields in sending order; a name may repeat, as in any web form.
using Form = std::vector<std::pair<std::string, std::string>>;

// "a b&c" -> "a+b%26c": letters, digits and "-._~" stay, a space becomes "+", the rest "%XX".
std::string EncodeComponent(std::string_view text);
// "Name=a+b&ID=42"; an empty form is an empty body.
std::string EncodeForm(const Form& form);

}  // namespace quarrow::http
