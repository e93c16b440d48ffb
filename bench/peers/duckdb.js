// DuckDB peer: converts one input with a single thread, as the other tools
// run. Usage: node duckdb.js records|orders INPUT OUTPUT
'use strict';
const path = require('path');
const { DuckDBInstance } = require(path.join(__dirname, '..', 'node_modules', '@duckdb', 'node-api'));

function quote(text) {
  return "'" + text.replace(/'/g, "''") + "'";
}

const queries = {
  records: (input) => `SELECT * FROM read_json(${quote(input)}, format = 'array')`,
  // One row per line item, the order and customer fields repeated.
  orders: (input) => `
    SELECT o.id, o.date, o.status, o.paid, o.total, o.note,
           o.customer.id AS customer_id, o.customer.name AS customer_name,
           o.customer.email AS customer_email,
           o.customer.address.street AS street, o.customer.address.city AS city,
           o.customer.address.zip AS zip, o.customer.address.country AS country,
           it.sku, it.title, it.qty, it.price
    FROM read_json(${quote(input)}, format = 'array') AS o, unnest(o.items) AS u(it)`,
};

async function main() {
  const [shape, input, output] = process.argv.slice(2);
  if (!queries[shape] || !output) {
    console.error('usage: node duckdb.js records|orders INPUT OUTPUT');
    process.exit(2);
  }
  const instance = await DuckDBInstance.create(':memory:', { threads: '1' });
  const connection = await instance.connect();
  await connection.run(`COPY (${queries[shape](input)}) TO ${quote(output)} (FORMAT csv, HEADER)`);
}

main().catch((err) => {
  console.error(err.message || err);
  process.exit(1);
});
