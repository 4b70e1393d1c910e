/*
 * Hands out a replaceable holder whose StateMachine is built on first use.
 */
#include "client/KYNMainStateMachine.h"

std::unique_ptr<StateMachine>& GetKYNMainStateMachine()
{
    static std::unique_ptr<StateMachine> holder = std::make_unique<StateMachine>();
    return holder;
}
