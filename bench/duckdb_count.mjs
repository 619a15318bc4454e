// DuckDB on one thread over a file of throw records: the throws and the hits of each room and animal,
// for bench/stats_report.cpp to set beside tumblepaw-stats. Needs @duckdb/node-api on NODE_PATH; npm
// has it (Debian does not), installed where the benchmark looks without running its scripts:
//   mkdir -p ~/.cache/tumblepaw/duckdb-node && cd ~/.cache/tumblepaw/duckdb-node &&
//     npm install --ignore-scripts @duckdb/node-api@2.0.0-r.1
//   NODE_PATH=~/.cache/tumblepaw/duckdb-node/node_modules node bench/duckdb_count.mjs FILE
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const { DuckDBInstance } = require('@duckdb/node-api');
const instance = await DuckDBInstance.create(':memory:', { threads: '1' });
const connection = await instance.connect();
const file = process.argv[2].replaceAll("'", "''");
const result = await connection.runAndReadAll(
  `SELECT level, animal, count(*) AS throws, sum(scored) AS hits FROM read_csv('${file}', header = true) GROUP BY ALL`);
console.log(`${result.getRows().length} groups`);
