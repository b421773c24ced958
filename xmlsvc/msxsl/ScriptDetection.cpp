// ContainsMsxslScript: finds msxsl:script anywhere in a stylesheet document.
#include <libxml/entities.h>
#include <libxml/tree.h>

#include <cstring>
#include <unordered_set>
#include <vector>

#include "xmlsvc/msxsl/MsxslFunctions.h"

namespace xmlsvc::msxsl {

namespace {

bool IsScriptElement(const xmlNode* node) {
  return node->type == XML_ELEMENT_NODE && node->ns != nullptr && node->ns->href != nullptr &&
         std::strcmp(reinterpret_cast<const char*>(node->name), "script") == 0 &&
         std::strcmp(reinterpret_cast<const char*>(node->ns->href), kNamespace) == 0;
}

}  // namespace

bool ContainsMsxslScript(const void* stylesheetDoc) {
  const auto* doc = static_cast<const xmlDoc*>(stylesheetDoc);
  if (doc == nullptr) return false;

  // Depth first with an explicit stack: a deep document must not exhaust the
  // call stack. Each entity's content is looked at once, however often it is
  // referenced.
  std::vector<const xmlNode*> pending;
  std::unordered_set<const xmlEntity*> seenEntities;
  for (const xmlNode* child = doc->children; child != nullptr; child = child->next) {
    pending.push_back(child);
  }
  while (!pending.empty()) {
    const xmlNode* node = pending.back();
    pending.pop_back();
    if (IsScriptElement(node)) return true;
    const xmlNode* children = nullptr;
    if (node->type == XML_ELEMENT_NODE) {
      children = node->children;
    } else if (node->type == XML_ENTITY_REF_NODE) {
      // The reference's child is the entity declaration itself.
      const auto* entity = reinterpret_cast<const xmlEntity*>(node->children);
      if (entity != nullptr && entity->type == XML_ENTITY_DECL &&
          seenEntities.insert(entity).second) {
        children = entity->children;
      }
    }
    for (const xmlNode* child = children; child != nullptr; child = child->next) {
      pending.push_back(child);
    }
  }
  return false;
}

}  // namespace xmlsvc::msxsl
