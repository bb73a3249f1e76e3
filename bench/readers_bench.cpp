// Time of the readers of outside text against its length: the expression lexer on expressions
// from 1 kB to 64 kB, and the mesh reader on documents of nested elements from 1,000 to 100,000
// levels (refused past the nesting bound). Both must grow linearly (the reported complexity is
// O(N)); a quadratic lexer took 12 s for 24 kB.

#include "mesh/mesh.h"
#include "mesh/mesh_reader_v2d_xml.h"
#include "parser/lex.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace Vosmek::Vosmek2D;

namespace
{

void lexer(benchmark::State& state)
{
    QString expression;
    while (expression.length() < state.range(0))
        expression += "a1+2.5*b_c-";
    expression += "7";
    for (auto _ : state) {
        LexicalAnalyser lex;
        lex.setExpression(expression);
        benchmark::DoNotOptimize(lex.tokens().count());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(lexer)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity(benchmark::oN);

void nested_mesh_document(benchmark::State& state)
{
    const std::string path = "/tmp/readers_bench_" + std::to_string(getpid()) + ".xml";
    {
        std::ofstream out(path);
        out << "<?xml version=\"1.0\"?>\n<mesh:mesh xmlns:mesh=\"XMLMesh\">";
        for (int64_t i = 0; i < state.range(0); ++i)
            out << "<a>";
        for (int64_t i = 0; i < state.range(0); ++i)
            out << "</a>";
        out << "</mesh:mesh>\n";
    }
    for (auto _ : state) {
        auto mesh = std::make_shared<Mesh>();
        MeshReaderV2DXML reader;
        try {
            reader.load(path.c_str(), mesh);
        } catch (const std::exception&) {
        }
    }
    std::remove(path.c_str());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(nested_mesh_document)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace
