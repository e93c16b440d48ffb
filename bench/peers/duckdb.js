// DuckDB peer: converts one input into the table Tabulox makes (the same
// rows; column names and the text of values may differ), with all cores
// unless told otherwise.
//   node duckdb.js [--threads N] SHAPE INPUT OUTPUT
//   node duckdb.js --shapes      one line per shape: "SHAPE ok" or "SHAPE cannot: WHY"
'use strict';
const fs = require('fs');
const path = require('path');

function quote(text) {
  return "'" + text.replace(/'/g, "''") + "'";
}

// Table functions for the inputs. A top-level object (the GeoJSON document)
// is a single JSON value as large as the file.
const array = (input) => `read_json(${quote(input)}, format = 'array')`;
const lines = (input) => `read_ndjson(${quote(input)}, maximum_object_size = 100000000)`;
function wholeFile(input) {
  const size = Math.min(fs.statSync(input).size + 1, 4294967295);
  return `read_json(${quote(input)}, maximum_object_size = ${size})`;
}

// The element numbers Tabulox writes beside each array's values come from
// generate_subscripts, unnested in step with the array.
const queries = {
  records: (input) => `SELECT * FROM ${array(input)}`,
  // One row per line item, the order and customer fields repeated.
  orders: (input) => `
    SELECT o.id, o.date, o.status, o.paid, o.total, o.note,
           o.customer.id AS customer_id, o.customer.name AS customer_name,
           o.customer.email AS customer_email,
           o.customer.address.street AS street, o.customer.address.city AS city,
           o.customer.address.zip AS zip, o.customer.address.country AS country,
           it.sku, it.title, it.qty, it.price
    FROM ${array(input)} AS o, unnest(o.items) AS u(it)`,
  jsonl: (input) => `SELECT * FROM read_ndjson(${quote(input)})`,
  // The document's members repeated beside each record of its data array.
  wrapped: (input) => `
    SELECT source, exported, version, license, schema.name, schema.fields,
           generate_subscripts(data, 1) AS data, unnest(data, recursive := true)
    FROM ${wholeFile(input)}`,
  // One row per coordinate number of the polygons.
  geo: (input) => `
    WITH d AS (SELECT * FROM ${wholeFile(input)}),
    f AS (SELECT type, name, unnest(features) AS f, generate_subscripts(features, 1) AS features FROM d),
    r AS (SELECT *, unnest(f.geometry.coordinates) AS ring, generate_subscripts(f.geometry.coordinates, 1) AS ri FROM f),
    q AS (SELECT *, unnest(ring) AS pt, generate_subscripts(ring, 1) AS qi FROM r),
    v AS (SELECT *, unnest(pt) AS val, generate_subscripts(pt, 1) AS vi FROM q)
    SELECT type, name, features, f.type AS feature_type, f.id, unnest(f.properties),
           f.geometry.type AS geometry_type, ri AS coordinates, qi AS coordinates_1, vi AS coordinates_2,
           val AS coordinates_3
    FROM v`,
  // One row per sample, the reading's values repeated.
  numeric: (input) => `
    SELECT * EXCLUDE (samples), generate_subscripts(samples, 1) AS samples, unnest(samples) AS samples_1
    FROM ${array(input)}`,
  // One row per wind component, the record's values repeated.
  telemetry: (input) => `
    SELECT * EXCLUDE (wind), generate_subscripts(wind, 1) AS wind, unnest(wind) AS wind_1
    FROM ${array(input)}`,
  // Every element of every line a row: the line's number, the element's,
  // its value (names, text, numbers, booleans and nulls in one column).
  arraylines: (input) => `
    WITH l AS (SELECT row_number() OVER () AS line, json AS v
               FROM read_json(${quote(input)}, format = 'newline_delimited', records = false,
                              columns = {json: 'JSON[]'}))
    SELECT line, generate_subscripts(v, 1) AS element, unnest(v) AS value FROM l`,
  // One row per coordinate number of the tracks, each line an export.
  tracks: (input) => `
    WITH d AS (SELECT * FROM ${lines(input)}),
    a AS (SELECT type, name, unnest(features) AS f, generate_subscripts(features, 1) AS features FROM d),
    c AS (SELECT *, unnest(f.geometry.coordinates) AS pt, generate_subscripts(f.geometry.coordinates, 1) AS p FROM a),
    e AS (SELECT *, unnest(pt) AS v, generate_subscripts(pt, 1) AS i FROM c)
    SELECT type, name, features, f.type AS feature_type, f.properties.vehicle, f.properties.trip,
           f.properties.started, f.properties.distance_km, f.geometry.type AS geometry_type,
           p AS coordinates, i AS coordinates_1, v AS coordinates_2
    FROM e`,
  // One row per coordinate number. Polygons nest three levels of arrays,
  // multipolygons four, so the column holds both (JSON[][][]): each feature's
  // rings are cast to its own depth, a polygon wrapped as a multipolygon of
  // one, and the numbers go into the columns Tabulox puts them in (a
  // polygon's fill the columns one level to the left).
  geojson: (input) => `
    WITH d AS (SELECT * FROM ${wholeFile(input)}),
    f AS (SELECT type, name, crs, unnest(features) AS f, generate_subscripts(features, 1) AS features FROM d),
    g AS (SELECT *, f.geometry.type = 'MultiPolygon' AS multi,
                 CASE WHEN f.geometry.type = 'MultiPolygon' THEN TRY_CAST(f.geometry.coordinates AS DOUBLE[][][][])
                      ELSE [TRY_CAST(f.geometry.coordinates AS DOUBLE[][][])] END AS polys FROM f),
    p AS (SELECT *, unnest(polys) AS poly, generate_subscripts(polys, 1) AS pi FROM g),
    r AS (SELECT *, unnest(poly) AS ring, generate_subscripts(poly, 1) AS ri FROM p),
    q AS (SELECT *, unnest(ring) AS pt, generate_subscripts(ring, 1) AS qi FROM r),
    v AS (SELECT *, unnest(pt) AS val, generate_subscripts(pt, 1) AS vi FROM q)
    SELECT type, name, crs.type AS crs_type, crs.properties.name AS crs_name, features,
           f.type AS feature_type, f.id, f.properties.name AS feature_name, f.properties.kind,
           f.properties.population, f.properties.area_km2, f.properties.updated, f.properties.source,
           f.properties.admin.country, f.properties.admin.region, f.geometry.type AS geometry_type,
           CASE WHEN multi THEN pi ELSE ri END AS coordinates,
           CASE WHEN multi THEN ri ELSE qi END AS coordinates_1,
           CASE WHEN multi THEN qi ELSE vi END AS coordinates_2,
           CASE WHEN multi THEN vi::VARCHAR ELSE val::VARCHAR END AS coordinates_3,
           CASE WHEN multi THEN val END AS coordinates_4
    FROM v`,
  // One row per ticket beside the page's members; the optional members are
  // columns of their own.
  api: (input) => `
    WITH d AS (SELECT * FROM ${wholeFile(input)}),
    t AS (SELECT total, meta, unnest(data) AS t, generate_subscripts(data, 1) AS data FROM d)
    SELECT total, meta.page, meta.per_page, meta.next, data, t.id, t.created, t.status, t.title, t.votes,
           t.author.id AS author_id, t.author.name, t.author.email, t.priority, t.due, t.assignee, t.closed
    FROM t`,
  // 320 members: more than DuckDB turns into a MAP column by default.
  wide: (input) => `SELECT * FROM read_json(${quote(input)}, format = 'array', map_inference_threshold = -1)`,
  // The union of every record's keys, as Tabulox's columns: the whole file
  // sampled (keys appear until its end), kept as columns, not a MAP.
  sparse: (input) => `
    SELECT * FROM read_json(${quote(input)}, format = 'array', sample_size = -1, map_inference_threshold = -1)`,
  // Nested objects flattened into columns; "error" appears only on some lines.
  logs: (input) => `
    SELECT * EXCLUDE (http, "user", error), unnest(http, recursive := true), unnest("user"), unnest(error)
    FROM read_ndjson(${quote(input)}, sample_size = -1)`,
  // One row per coordinate number of the border polygon, each line a copy.
  canada: (input) => `
    WITH d AS (SELECT * FROM ${lines(input)}),
    a AS (SELECT type, unnest(features) AS f, generate_subscripts(features, 1) AS features FROM d),
    b AS (SELECT *, unnest(f.geometry.coordinates) AS ring, generate_subscripts(f.geometry.coordinates, 1) AS r FROM a),
    c AS (SELECT *, unnest(ring) AS pt, generate_subscripts(ring, 1) AS p FROM b),
    e AS (SELECT *, unnest(pt) AS v, generate_subscripts(pt, 1) AS i FROM c)
    SELECT type, features, f.type AS feature_type, f.properties.name, f.geometry.type AS geometry_type,
           r AS coordinates, p AS coordinates_1, i AS coordinates_2, v AS coordinates_3
    FROM e`,
};

// Shapes whose table SQL does not give: each array gives rows of its own
// beside its siblings (not a cross product), an empty array gives none, and
// objects keyed by ids make a column per key.
const cannot = {
  citm: 'members keyed by id are columns (about 1,900), and the sibling arrays of every event and ' +
        'performance give rows of their own; it would take a UNION branch per array path, written per document',
  twitter: 'sibling arrays at several depths (hashtags, urls, user_mentions, media, indices) give rows of ' +
           'their own and empty ones none; it would take a UNION branch per array path, written per document',
};

function usage() {
  console.error('usage: node duckdb.js [--threads N] SHAPE INPUT OUTPUT\n       node duckdb.js --shapes');
  process.exit(2);
}

async function main() {
  const args = process.argv.slice(2);
  if (args[0] === '--shapes') {
    for (const shape of Object.keys(queries)) console.log(`${shape} ok`);
    for (const [shape, why] of Object.entries(cannot)) console.log(`${shape} cannot: ${why}`);
    return;
  }
  const options = {};
  if (args[0] === '--threads') {
    if (!/^[1-9][0-9]*$/.test(args[1] || '')) usage();
    options.threads = args[1];
    args.splice(0, 2);
  }
  const [shape, input, output] = args;
  if (!output || args.length !== 3) usage();
  if (!queries[shape]) {
    console.error(cannot[shape] ? `cannot express ${shape}: ${cannot[shape]}` : `no query for ${shape}`);
    process.exit(2);
  }
  const { DuckDBInstance } = require(path.join(__dirname, '..', 'node_modules', '@duckdb', 'node-api'));
  const instance = await DuckDBInstance.create(':memory:', options);
  const connection = await instance.connect();
  await connection.run(`COPY (${queries[shape](input)}) TO ${quote(output)} (FORMAT csv, HEADER)`);
}

main().catch((err) => {
  console.error(err.message || err);
  process.exit(1);
});
