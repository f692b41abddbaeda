#pragma once
// A small interface for the tests of the RPC layer: 0 answers 7; 1 opens a context for a text
// (its value counts up from 1); 2 closes one (in, out); 3 reads a context and waits until the
// test lets it go; 4 answers a block of 1 MiB and counts its calls; every run-down is recorded.

#include "platform/Event.h"
#include "platform/RpcInterface.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

struct RpcTestInterface
{
    std::shared_ptr<RpcInterface> procedures = std::make_shared<RpcInterface>();
    std::mutex lock;
    RpcContextTable::Value lastValue = 0;
    std::vector<RpcContextTable::Value> rundowns;
    Event release{false, true};
    Event entered{false, true};
    std::atomic<int> bigCalls{0};

    RpcTestInterface()
    {
        procedures->SetProcedure(0, [](RpcCall& call) {
            call.EndInput();
            call.SetStatus(7);
        });
        procedures->SetProcedure(1, [this](RpcCall& call) {
            const QByteArray text = call.ReadString();
            call.EndInput();
            RpcContextTable::Value value = 0;
            {
                std::lock_guard<std::mutex> hold(lock);
                value = ++lastValue;
            }
            call.SetStatus(std::int16_t(text.size()));
            call.WriteNewContext(value);
        });
        procedures->SetProcedure(2, [](RpcCall& call) {
            const RpcCall::Context context = call.ReadContext(false);
            call.EndInput();
            call.SetStatus(std::int16_t(context.value));
            call.WriteContext(context, 0);
        });
        procedures->SetProcedure(3, [this](RpcCall& call) {
            const RpcCall::Context context = call.ReadContext(false);
            call.EndInput();
            entered.SetEvent();
            release.Wait();
            call.SetStatus(std::int16_t(context.value));
        });
        procedures->SetProcedure(4, [this](RpcCall& call) {
            call.EndInput();
            ++bigCalls;
            call.WriteBytes(QByteArray(1 << 20, 'b'));
        });
        procedures->SetRundown([this](RpcContextTable::Value value) {
            std::lock_guard<std::mutex> hold(lock);
            rundowns.push_back(value);
        });
    }

    std::vector<RpcContextTable::Value> Rundowns()
    {
        std::lock_guard<std::mutex> hold(lock);
        return rundowns;
    }
};
