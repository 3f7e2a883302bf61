/*
 * Answers an interaction request by selecting the first abort among its continuations, or failing
 * that the first disapprove, and selects nothing when the request offers neither.
 */
#include "import/RefusingInteractionHandler.h"

#include <com/sun/star/task/XInteractionAbort.hpp>
#include <com/sun/star/task/XInteractionDisapprove.hpp>

using namespace css;

void RefusingInteractionHandler::handle(const uno::Reference<task::XInteractionRequest>& request)
{
    const auto continuations = request->getContinuations();
    for (const auto& continuation : continuations) {
        if (uno::Reference<task::XInteractionAbort>(continuation, uno::UNO_QUERY).is()) {
            continuation->select();
            return;
        }
    }
    // Reached only when no continuation is an abort, so an abort wins wherever it stands in the
    // list.
    for (const auto& continuation : continuations) {
        if (uno::Reference<task::XInteractionDisapprove>(continuation, uno::UNO_QUERY).is()) {
            continuation->select();
            return;
        }
    }
}
