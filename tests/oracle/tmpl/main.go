// Reference renderer for the template engine's differential test and
// benchmark: runs Go's text/template over a table of templates and JSON data.
//
//	tmpl TABLE.json            prints a JSON array of results, one per row
//	tmpl bench TEXT DATA N     executes TEXT over DATA N times, prints ns/op
//
// A table row: {"name", "text", "data", "funcs": [names]}. In data, integral
// JSON numbers become int and the others float64; an object {"$item": {...}}
// becomes an Item struct (fields and methods below), so records are covered.
package main

import (
	"bytes"
	"encoding/json"
	"errors"
	"fmt"
	"os"
	"strconv"
	"strings"
	"text/template"
	"time"
)

// Item is the one record shape of the table.
type Item struct {
	Name  string
	Path  string
	N     int
	Extra interface{}
}

// Code renders the item like an import line: quoted path, preceded by the
// name and a blank when there is a name.
func (i Item) Code() string {
	if i.Name == "" {
		return strconv.Quote(i.Path)
	}
	return i.Name + " " + strconv.Quote(i.Path)
}

func (i Item) Greet(s string) string { return s + ", " + i.Name }

func (i Item) Check() (string, error) {
	if i.Name == "" {
		return "", errors.New("no name")
	}
	return "ok " + i.Name, nil
}

var allFuncs = template.FuncMap{
	"upper": strings.ToUpper,
	"fail":  func() (string, error) { return "", errors.New("boom") },
	"list":  func(xs ...interface{}) []interface{} { return xs },
	"nilf":  func() interface{} { return nil },
	"join":  func(a, b interface{}) string { return fmt.Sprint(a) + "-" + fmt.Sprint(b) },
}

func convert(v interface{}) interface{} {
	switch x := v.(type) {
	case json.Number:
		if n, err := strconv.ParseInt(string(x), 10, 64); err == nil {
			return int(n)
		}
		f, _ := x.Float64()
		return f
	case []interface{}:
		for i := range x {
			x[i] = convert(x[i])
		}
		return x
	case map[string]interface{}:
		if r, ok := x["$item"]; ok && len(x) == 1 {
			m := r.(map[string]interface{})
			it := Item{}
			if s, ok := m["Name"].(string); ok {
				it.Name = s
			}
			if s, ok := m["Path"].(string); ok {
				it.Path = s
			}
			if n, ok := m["N"].(json.Number); ok {
				v, _ := n.Int64()
				it.N = int(v)
			}
			if e, ok := m["Extra"]; ok {
				it.Extra = convert(e)
			}
			return it
		}
		for k := range x {
			x[k] = convert(x[k])
		}
		return x
	}
	return v
}

func decode(raw []byte) interface{} {
	if len(raw) == 0 {
		return nil
	}
	d := json.NewDecoder(bytes.NewReader(raw))
	d.UseNumber()
	var v interface{}
	if err := d.Decode(&v); err != nil {
		fmt.Fprintln(os.Stderr, "bad data:", err)
		os.Exit(2)
	}
	return convert(v)
}

type row struct {
	Name  string          `json:"name"`
	Text  string          `json:"text"`
	Data  json.RawMessage `json:"data"`
	Funcs []string        `json:"funcs"`
}

type result struct {
	Name  string `json:"name"`
	Out   string `json:"out"`
	Phase string `json:"phase"` // "", "parse" or "exec"
	Err   string `json:"err"`
}

func funcsOf(names []string) template.FuncMap {
	fm := template.FuncMap{}
	for _, n := range names {
		f, ok := allFuncs[n]
		if !ok {
			fmt.Fprintln(os.Stderr, "unknown func:", n)
			os.Exit(2)
		}
		fm[n] = f
	}
	return fm
}

func runTable(path string) {
	raw, err := os.ReadFile(path)
	if err != nil {
		fmt.Fprintln(os.Stderr, err)
		os.Exit(2)
	}
	var rows []row
	if err := json.Unmarshal(raw, &rows); err != nil {
		fmt.Fprintln(os.Stderr, "bad table:", err)
		os.Exit(2)
	}
	results := []result{}
	for _, r := range rows {
		res := result{Name: r.Name}
		t, err := template.New(r.Name).Funcs(funcsOf(r.Funcs)).Parse(r.Text)
		if err != nil {
			res.Phase, res.Err = "parse", err.Error()
		} else {
			var b bytes.Buffer
			if err := t.Execute(&b, decode(r.Data)); err != nil {
				res.Phase, res.Err = "exec", err.Error()
			}
			res.Out = b.String()
		}
		results = append(results, res)
	}
	enc := json.NewEncoder(os.Stdout)
	enc.SetIndent("", " ")
	if err := enc.Encode(results); err != nil {
		fmt.Fprintln(os.Stderr, err)
		os.Exit(2)
	}
}

func runBench(textPath, dataPath string, n int) {
	text, err := os.ReadFile(textPath)
	if err != nil {
		fmt.Fprintln(os.Stderr, err)
		os.Exit(2)
	}
	raw, err := os.ReadFile(dataPath)
	if err != nil {
		fmt.Fprintln(os.Stderr, err)
		os.Exit(2)
	}
	t := template.Must(template.New("bench").Funcs(allFuncs).Parse(string(text)))
	data := decode(raw)
	var b bytes.Buffer
	if err := t.Execute(&b, data); err != nil {
		fmt.Fprintln(os.Stderr, err)
		os.Exit(1)
	}
	start := time.Now()
	for i := 0; i < n; i++ {
		b.Reset()
		_ = t.Execute(&b, data)
	}
	el := time.Since(start)
	fmt.Printf("%d %d\n", el.Nanoseconds()/int64(n), b.Len())
}

func main() {
	if len(os.Args) == 5 && os.Args[1] == "bench" {
		n, _ := strconv.Atoi(os.Args[4])
		runBench(os.Args[2], os.Args[3], n)
		return
	}
	if len(os.Args) != 2 {
		fmt.Fprintln(os.Stderr, "usage: tmpl TABLE.json | tmpl bench TEXT DATA N")
		os.Exit(2)
	}
	runTable(os.Args[1])
}
